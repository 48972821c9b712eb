#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <new>

#include "host/regexp/dialect.h"
#include "host/regexp/regexp.h"
#include "host/regexp/replacement.h"
#include "host/script_error.h"

namespace vaxor::regex {
namespace {

static_assert(sizeof(PCRE2_UCHAR) == sizeof(char16_t));
static_assert(sizeof(PCRE2_SIZE) == sizeof(std::size_t));

// Backtracking budget of one match attempt. The JIT first runs on its small default stack; an
// attempt that outgrows it is retried once with a stack of up to kLargeJitStack, released
// afterwards (a lazy group such as (.|\n)*? takes about 32 bytes per character it spans, so this
// covers several megabytes). The interpreter, used where the JIT is unavailable, has its own heap
// limit. Beyond these the match fails with OutOfStackSpace.
constexpr uint32_t kMatchLimit = 50'000'000;
constexpr uint32_t kHeapLimitKiB = 256 * 1024;
constexpr std::size_t kLargeJitStack = 256 * 1024 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;

struct CodeFree {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct CompileContextFree {
  void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};
using MatchContextPtr = std::unique_ptr<pcre2_match_context, MatchContextFree>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataFree>;

template <class T>
T* orBadAlloc(T* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

// The limits of every match; created once and never modified, so threads may share it.
pcre2_match_context* limits() {
  static const MatchContextPtr context = [] {
    MatchContextPtr c(orBadAlloc(pcre2_match_context_create(nullptr)));
    pcre2_set_match_limit(c.get(), kMatchLimit);
    pcre2_set_heap_limit(c.get(), kHeapLimitKiB);
    return c;
  }();
  return context.get();
}

// A match block borrowed from a small per-thread pool, so that scans reuse their blocks. A scan
// started from inside another scan's callback borrows a different one.
class MatchDataLease {
 public:
  explicit MatchDataLease(uint32_t pairs) {
    auto& pool = freeBlocks();
    if (!pool.empty()) {
      data_ = std::move(pool.back());
      pool.pop_back();
    }
    if (!data_ || pcre2_get_ovector_count(data_.get()) < pairs) {
      data_.reset(orBadAlloc(pcre2_match_data_create(std::max(pairs, kMinPairs), nullptr)));
    }
  }
  ~MatchDataLease() {
    auto& pool = freeBlocks();
    if (pool.size() < kPoolSize) pool.push_back(std::move(data_));  // within the reserve
  }
  MatchDataLease(const MatchDataLease&) = delete;
  MatchDataLease& operator=(const MatchDataLease&) = delete;

  pcre2_match_data* get() const { return data_.get(); }

 private:
  static constexpr uint32_t kMinPairs = 16;
  static constexpr std::size_t kPoolSize = 4;

  static std::vector<MatchDataPtr>& freeBlocks() {
    thread_local std::vector<MatchDataPtr> pool = [] {
      std::vector<MatchDataPtr> v;
      v.reserve(kPoolSize);
      return v;
    }();
    return pool;
  }

  MatchDataPtr data_;
};

[[noreturn]] void throwMatchFailure(int rc) {
  switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
      throw ScriptError(OutOfStackSpace, u"Out of stack space");
    case PCRE2_ERROR_NOMEMORY:
      throw ScriptError(err::OutOfMemory);
    default: {
      PCRE2_UCHAR message[256];
      const int length = pcre2_get_error_message(rc, message, std::size(message));
      throw ScriptError(err::InvalidCall,
                        std::u16string(reinterpret_cast<const char16_t*>(message),
                                       length > 0 ? static_cast<std::size_t>(length) : 0));
    }
  }
}

int matchWithLargeJitStack(const pcre2_code* code, PCRE2_SPTR subject, std::size_t length,
                           std::size_t offset, pcre2_match_data* data) {
  const std::unique_ptr<pcre2_jit_stack, JitStackFree> stack(
      pcre2_jit_stack_create(kJitStackStart, kLargeJitStack, nullptr));
  const MatchContextPtr context(pcre2_match_context_copy(limits()));
  if (!stack || !context) return PCRE2_ERROR_NOMEMORY;
  pcre2_jit_stack_assign(context.get(), nullptr, stack.get());
  return pcre2_match(code, subject, length, offset, 0, data, context.get());
}

// Whether there is a match starting at or after `offset`; its offsets are in `data`.
bool matchFrom(const pcre2_code* code, std::u16string_view subject, std::size_t offset,
               pcre2_match_data* data) {
  // PCRE2 refuses a null subject even when it is empty.
  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? u"" : subject.data());
  int rc = pcre2_match(code, text, subject.size(), offset, 0, data, limits());
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    rc = matchWithLargeJitStack(code, text, subject.size(), offset, data);
  }
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throwMatchFailure(rc);
  return true;
}

}  // namespace

struct Pattern::Code {
  std::unique_ptr<pcre2_code, CodeFree> code;
};

std::optional<std::u16string_view> MatchView::group(std::size_t n) const {
  if (n > groups_) return std::nullopt;
  const std::size_t begin = ovector_[2 * n];
  if (begin == PCRE2_UNSET) return std::nullopt;
  return subject_.substr(begin, ovector_[2 * n + 1] - begin);
}

Pattern::Pattern(std::u16string_view source, Flags flags)
    : source_(source), flags_(flags), code_(std::make_unique<Code>()) {
  const std::u16string translated = translatePattern(source, flags.multiLine);
  const std::unique_ptr<pcre2_compile_context, CompileContextFree> context(
      orBadAlloc(pcre2_compile_context_create(nullptr)));
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  // Without UTF a code unit is a character and lone surrogates in page text are harmless; UCP
  // still gives Unicode case folding. An unset group referred back to matches the empty text.
  uint32_t options = PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF |
                     PCRE2_NEVER_UTF | PCRE2_NEVER_BACKSLASH_C;
  if (flags.ignoreCase) options |= PCRE2_CASELESS | PCRE2_UCP;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  code_->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()),
                                  translated.size(), options, &error, &errorOffset, context.get()));
  if (!code_->code) throwSyntaxError(source);
  // Without the JIT (no executable memory, say) the interpreter does the same work, slower.
  pcre2_jit_compile(code_->code.get(), PCRE2_JIT_COMPLETE);
  uint32_t captures = 0;
  pcre2_pattern_info(code_->code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  groups_ = captures;
}

Pattern::~Pattern() = default;

bool Pattern::test(std::u16string_view subject) const {
  const MatchDataLease data(static_cast<uint32_t>(groups_ + 1));
  return matchFrom(code_->code.get(), subject, 0, data.get());
}

void Pattern::scan(std::u16string_view subject,
                   const std::function<bool(const MatchView&)>& visit) const {
  const MatchDataLease data(static_cast<uint32_t>(groups_ + 1));
  const std::size_t* ovector = pcre2_get_ovector_pointer(data.get());
  std::size_t offset = 0;
  while (offset <= subject.size() && matchFrom(code_->code.get(), subject, offset, data.get())) {
    if (!visit(MatchView(subject, ovector, groups_)) || !flags_.global) return;
    offset = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1;
  }
}

std::u16string Pattern::replace(std::u16string_view subject,
                                std::u16string_view replacement) const {
  const ReplacementTemplate expansion(replacement, groups_);
  std::u16string out;
  out.reserve(subject.size());
  std::size_t copied = 0;
  scan(subject, [&](const MatchView& match) {
    out.append(subject.substr(copied, match.firstIndex() - copied));
    expansion.appendExpansion(match, out);
    copied = match.firstIndex() + match.length();
    return true;
  });
  out.append(subject.substr(copied));
  return out;
}

std::vector<Match> Pattern::execute(std::u16string_view subject) const {
  std::vector<Match> matches;
  scan(subject, [&](const MatchView& view) {
    Match& match = matches.emplace_back();
    match.firstIndex = view.firstIndex();
    match.length = view.length();
    match.value = view.value();
    match.subMatches.reserve(groups_);
    for (std::size_t n = 1; n <= groups_; ++n) {
      const auto group = view.group(n);
      match.subMatches.push_back(group ? std::optional<std::u16string>(*group) : std::nullopt);
    }
    return true;
  });
  return matches;
}

}  // namespace vaxor::regex
