#include "segment/lexicon.h"

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

namespace vaxor::segment {
namespace {

constexpr std::size_t kShortest = 2;
constexpr std::size_t kLongest = 7;
constexpr std::size_t kRestUnits = kLongest - 2;
constexpr std::u16string_view kBars = u"|||";

uint64_t prefixOf(uint32_t keyId, char16_t first, char16_t second) {
  return uint64_t{keyId} << 32 | uint64_t{first} << 16 | second;
}

// The units after the first two, padded with zeros.
using Rest = std::array<char16_t, kRestUnits>;
Rest restOf(std::u16string_view word) {
  Rest rest{};
  std::copy(word.begin() + 2, word.end(), rest.begin());
  return rest;
}

}  // namespace

std::optional<KeyCode> keyCodeOf(std::u16string_view key) {
  if (key.size() > 2) return std::nullopt;
  KeyCode code = KeyCode{key.size()} << 32;
  if (!key.empty()) code |= KeyCode{key[0]} << 16;
  if (key.size() == 2) code |= key[1];
  return code;
}

// Words of 2 to 7 units, the lengths the segmenter tries. Words are grouped by key and first two
// units; a group lists its words longest first and sorted within a length, so a lookup is one
// probe of an open-addressed table and a short binary search in memory that lies together.
struct Lexicon::ShortWords {
  struct Entry {
    uint8_t length;
    Rest rest;
    auto order() const { return std::tuple(-int{length}, rest); }
  };
  struct Group {
    uint64_t prefix = kFree;
    uint32_t begin = 0, end = 0;
    uint8_t lengths = 0;  // bit n: some word of n units
  };
  static constexpr uint64_t kFree = ~uint64_t{0};

  std::vector<std::pair<uint64_t, Entry>> pending;
  std::vector<Entry> entries;
  std::vector<Group> table;
  uint64_t mask = 0;

  static std::size_t slot(uint64_t prefix) {
    return static_cast<std::size_t>((prefix * 0x9E3779B97F4A7C15ULL) >> 20);
  }

  void add(uint32_t keyId, std::u16string_view word) {
    pending.push_back(
        {prefixOf(keyId, word[0], word[1]), Entry{static_cast<uint8_t>(word.size()), restOf(word)}});
  }

  void finish() {
    std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
      return std::tuple(a.first, a.second.order()) < std::tuple(b.first, b.second.order());
    });
    pending.erase(std::unique(pending.begin(), pending.end(),
                              [](const auto& a, const auto& b) {
                                return a.first == b.first && a.second.order() == b.second.order();
                              }),
                  pending.end());
    std::size_t groups = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (i == 0 || pending[i].first != pending[i - 1].first) ++groups;
    }
    table.assign(std::bit_ceil(std::max<std::size_t>(groups * 2, 16)), Group{});
    mask = table.size() - 1;
    entries.reserve(pending.size());
    for (std::size_t i = 0; i < pending.size();) {
      Group group{pending[i].first, static_cast<uint32_t>(entries.size()), 0, 0};
      for (; i < pending.size() && pending[i].first == group.prefix; ++i) {
        entries.push_back(pending[i].second);
        group.lengths |= static_cast<uint8_t>(1u << pending[i].second.length);
      }
      group.end = static_cast<uint32_t>(entries.size());
      std::size_t s = slot(group.prefix) & mask;
      while (table[s].prefix != kFree) s = (s + 1) & mask;
      table[s] = group;
    }
    pending = {};
  }

  const Group* group(uint64_t prefix) const {
    if (table.empty()) return nullptr;
    for (std::size_t s = slot(prefix) & mask;; s = (s + 1) & mask) {
      if (table[s].prefix == prefix) return &table[s];
      if (table[s].prefix == kFree) return nullptr;
    }
  }

  bool has(const Group& group, std::u16string_view word) const {
    if (!(group.lengths >> word.size() & 1)) return false;
    const Entry wanted{static_cast<uint8_t>(word.size()), restOf(word)};
    const auto first = entries.begin() + group.begin;
    const auto last = entries.begin() + group.end;
    const auto it = std::lower_bound(first, last, wanted, [](const Entry& a, const Entry& b) {
      return a.order() < b.order();
    });
    return it != last && it->order() == wanted.order();
  }
};

Lexicon::Lexicon() : readings_(65536), short_(std::make_unique<ShortWords>()) {}
Lexicon::~Lexicon() = default;
Lexicon::Lexicon(Lexicon&&) noexcept = default;
Lexicon& Lexicon::operator=(Lexicon&&) noexcept = default;

uint32_t Lexicon::keyId(KeyCode key) {
  auto [it, added] = keyIds_.try_emplace(key, static_cast<uint32_t>(texts_.size()));
  if (added) texts_.emplace_back();
  return it->second;
}

void Lexicon::addWord(std::optional<std::u16string_view> key,
                      std::optional<std::u16string_view> word) {
  ++wordRows_;
  if (!key) return;
  const std::optional<KeyCode> code = keyCodeOf(*key);
  if (!code) return;
  const uint32_t id = keyId(*code);
  const std::u16string_view w = word.value_or(u"");
  std::u16string& text = texts_[id];
  text.append(kBars).append(w).append(kBars);
  if (w.find(u'|') == std::u16string_view::npos) {
    if (!w.empty()) fileRun(id, w);
    return;
  }
  // The runs inside a word with bars: those that three bars bound on both sides, counting the
  // block's own bars at the word's ends.
  std::size_t barsBefore = kBars.size();
  for (std::size_t i = 0; i < w.size();) {
    if (w[i] == u'|') {
      std::size_t end = w.find_first_not_of(u'|', i);
      if (end == std::u16string_view::npos) end = w.size();
      barsBefore = end - i + (i == 0 ? kBars.size() : 0);
      i = end;
      continue;
    }
    std::size_t end = w.find(u'|', i);
    if (end == std::u16string_view::npos) end = w.size();
    const std::size_t next = w.find_first_not_of(u'|', end);
    const std::size_t barsAfter =
        end == w.size() ? kBars.size()
                        : (next == std::u16string_view::npos ? w.size() - end + kBars.size()
                                                             : next - end);
    if (barsBefore >= kBars.size() && barsAfter >= kBars.size()) {
      fileRun(id, w.substr(i, end - i));
    }
    i = end;
  }
}

void Lexicon::fileRun(uint32_t keyId, std::u16string_view run) {
  if (run.size() >= kShortest && run.size() <= kLongest) {
    short_->add(keyId, run);
    return;
  }
  std::u16string entry{static_cast<char16_t>(keyId >> 16), static_cast<char16_t>(keyId)};
  entry.append(run);
  otherWords_.insert(std::move(entry));
}

void Lexicon::addReading(std::optional<std::u16string_view> character,
                         std::optional<std::u16string_view> pinyin) {
  // Only one-unit characters can ever be looked up; an empty character would be found for the
  // missing second character of a one-character text.
  if (!character || character->size() != 1) return;
  Reading& reading = readings_[(*character)[0]];
  if (reading.known) return;  // the first row of a character wins
  reading.known = true;
  if (pinyin && !pinyin->empty()) reading.initial = (*pinyin)[0];
}

void Lexicon::finish() {
  short_->finish();
}

bool Lexicon::containsInKey(uint32_t keyId, std::u16string_view word) const {
  if (word.empty() || word.find(u'|') != std::u16string_view::npos) {
    std::u16string block(kBars);
    block.append(word).append(kBars);
    return texts_[keyId].find(block) != std::u16string::npos;
  }
  if (word.size() >= kShortest && word.size() <= kLongest) {
    const ShortWords::Group* group = short_->group(prefixOf(keyId, word[0], word[1]));
    return group && short_->has(*group, word);
  }
  std::u16string entry{static_cast<char16_t>(keyId >> 16), static_cast<char16_t>(keyId)};
  entry.append(word);
  return otherWords_.contains(entry);
}

bool Lexicon::contains(KeyCode key, std::u16string_view word) const {
  const auto it = keyIds_.find(key);
  return it != keyIds_.end() && containsInKey(it->second, word);
}

const std::u16string* Lexicon::keyText(KeyCode key) const {
  const auto it = keyIds_.find(key);
  return it == keyIds_.end() ? nullptr : &texts_[it->second];
}

std::optional<std::size_t> Lexicon::longestWord(KeyCode key, std::u16string_view text,
                                                std::size_t longest, std::size_t shortest) const {
  const auto it = keyIds_.find(key);
  if (it == keyIds_.end()) return std::nullopt;
  const uint32_t id = it->second;
  longest = std::min(longest, text.size());
  // The group of the text's first two units serves every bar-free candidate of 2 to 7 units.
  const ShortWords::Group* group = nullptr;
  bool grouped = false;
  for (std::size_t n = longest; n >= shortest && n > 0; --n) {
    const std::u16string_view candidate = text.substr(0, n);
    if (n >= kShortest && n <= kLongest &&
        candidate.find(u'|') == std::u16string_view::npos) {
      if (!grouped) {
        group = short_->group(prefixOf(id, text[0], text[1]));
        grouped = true;
      }
      if (group && short_->has(*group, candidate)) return n;
    } else if (containsInKey(id, candidate)) {
      return n;
    }
  }
  return 0;
}

}  // namespace vaxor::segment
