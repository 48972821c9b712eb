#pragma once
// Regular expressions in the legacy scripting runtime's dialect, for internal code that works on
// plain text. The page-facing object ("VBScript.RegExp") is a thin layer over this.
//
// The dialect is ECMAScript's, matched on UTF-16 code units: `.` matches anything but a line
// feed (so it matches a carriage return), `^` and `$` match only at the ends of the text unless
// multiLine is set, where they also match next to a line feed or a carriage return; \d \w \s and
// \b are ASCII ([ \t\n\v\f\r] for \s); ignoreCase folds letters beyond ASCII too.
//
// Failures are ScriptErrors: 5017 for a malformed pattern (the pattern is in the description) and
// 28 ("Out of stack space") when a match needs more backtracking than the engine allows, as the
// legacy engine failed on such input. A limit is never reported as "no match".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::regex {

// The error number of a match that ran out of backtracking room.
inline constexpr int32_t OutOfStackSpace = 28;

struct Flags {
  bool ignoreCase = false;
  bool global = false;  // every match rather than the first one
  bool multiLine = false;
  friend bool operator==(Flags, Flags) = default;
};

// One match, copied out of the subject.
struct Match {
  std::size_t firstIndex = 0;  // 0-based, in code units
  std::size_t length = 0;
  std::u16string value;
  // One entry per bracketed group; nullopt for a group that took no part in the match.
  std::vector<std::optional<std::u16string>> subMatches;
};

// One match seen during a scan, pointing into the subject. Valid only inside the callback.
class MatchView {
 public:
  std::size_t firstIndex() const { return ovector_[0]; }
  std::size_t length() const { return ovector_[1] - ovector_[0]; }
  std::u16string_view value() const { return subject_.substr(firstIndex(), length()); }
  std::u16string_view subject() const { return subject_; }
  std::size_t groupCount() const { return groups_; }
  // Group n, counted from 1; nullopt when it took no part in the match.
  std::optional<std::u16string_view> group(std::size_t n) const;

 private:
  friend class Pattern;
  MatchView(std::u16string_view subject, const std::size_t* ovector, std::size_t groups)
      : subject_(subject), ovector_(ovector), groups_(groups) {}

  std::u16string_view subject_;
  const std::size_t* ovector_;
  std::size_t groups_;
};

// A compiled pattern with its flags. Immutable, so one instance serves any number of threads.
class Pattern {
 public:
  // Compiles without the cache; prefer regex::compile. ScriptError 5017 when malformed.
  Pattern(std::u16string_view source, Flags flags);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  const std::u16string& source() const { return source_; }
  Flags flags() const { return flags_; }
  std::size_t groupCount() const { return groups_; }

  // Whether the subject contains a match (global makes no difference).
  bool test(std::u16string_view subject) const;
  // The subject with the first match, or every match when global, replaced by the expansion of
  // `replacement`: $1..$99 a group ("" when unmatched), $& the match, $` the text before it,
  // $' the text after it, $$ a dollar sign. "$nn" means group nn when the pattern has that many
  // groups, else group n followed by the digit; "$0" and a group past the count stay literal.
  std::u16string replace(std::u16string_view subject, std::u16string_view replacement) const;
  // The first match, or every match when global.
  std::vector<Match> execute(std::u16string_view subject) const;
  // Calls `visit` for the first match, or each match left to right when global, until it
  // returns false. After an empty match the search resumes one code unit further on, so an
  // empty match never repeats and a match never starts inside the previous one.
  void scan(std::u16string_view subject, const std::function<bool(const MatchView&)>& visit) const;

 private:
  struct Code;

  std::u16string source_;
  Flags flags_;
  std::size_t groups_ = 0;
  std::unique_ptr<Code> code_;
};

// The compiled pattern for (source, flags), shared through a bounded per-process cache.
std::shared_ptr<const Pattern> compile(std::u16string_view source, Flags flags);

}  // namespace vaxor::regex
