#include "segment/lexicon.h"

#include <algorithm>
#include <array>
#include <bit>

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

// Words of 2 to 7 units, the lengths the segmenter tries, in groups of an open-addressed table
// (see Group below); a group lists its words longest first and sorted within a length, so a
// lookup is one or two probes and a short scan of memory that lies together.
struct Lexicon::ShortWords {
  // A word's place in its group as two numbers that compare as (longest first, then rest).
  struct Entry {
    uint64_t high = 0;  // 7 - length, then the first three units of the rest
    uint32_t low = 0;   // the last two units of the rest
    auto operator<=>(const Entry&) const = default;
  };
  static Entry entryOf(std::u16string_view word) {
    const Rest r = restOf(word);
    return {uint64_t(kLongest - word.size()) << 48 | uint64_t{r[0]} << 32 | uint64_t{r[1]} << 16 |
                r[2],
            uint32_t{r[3]} << 16 | r[4]};
  }
  // Words are grouped by key and first two units, and those of three units or more also by
  // their third: a two-unit word is the group itself, a longer one an entry of the group of its
  // first three units, so the groups to read are short.
  static constexpr uint32_t kPair = 0;
  static uint32_t thirdOf(std::u16string_view word) {
    return word.size() > 2 ? 0x10000u | word[2] : kPair;
  }
  struct Group {
    uint64_t prefix = kFree;
    uint32_t third = kPair;
    uint32_t begin = 0, end = 0;
    uint8_t lengths = 0;  // bit n: some word of n units
  };
  static constexpr uint64_t kFree = ~uint64_t{0};

  struct Pending {
    uint64_t prefix;
    uint32_t third;
    Entry entry;
    auto operator<=>(const Pending&) const = default;
  };
  std::vector<Pending> pending;
  std::vector<Entry> entries;
  std::vector<Group> table;
  uint64_t mask = 0;

  static std::size_t slot(uint64_t prefix, uint32_t third) {
    return static_cast<std::size_t>(((prefix ^ uint64_t{third} << 7) * 0x9E3779B97F4A7C15ULL) >>
                                    20);
  }

  void add(uint32_t keyId, std::u16string_view word) {
    pending.push_back({prefixOf(keyId, word[0], word[1]), thirdOf(word), entryOf(word)});
  }

  void finish() {
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    const auto sameGroup = [](const Pending& a, const Pending& b) {
      return a.prefix == b.prefix && a.third == b.third;
    };
    std::size_t groups = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (i == 0 || !sameGroup(pending[i], pending[i - 1])) ++groups;
    }
    table.assign(std::bit_ceil(std::max<std::size_t>(groups * 2, 16)), Group{});
    mask = table.size() - 1;
    entries.reserve(pending.size());
    for (std::size_t i = 0; i < pending.size();) {
      const Pending& first = pending[i];
      Group group{first.prefix, first.third, static_cast<uint32_t>(entries.size()), 0, 0};
      for (; i < pending.size() && sameGroup(pending[i], first); ++i) {
        entries.push_back(pending[i].entry);
        const auto length = kLongest - (pending[i].entry.high >> 48);
        group.lengths |= static_cast<uint8_t>(1u << length);
      }
      group.end = static_cast<uint32_t>(entries.size());
      std::size_t s = slot(group.prefix, group.third) & mask;
      while (table[s].prefix != kFree) s = (s + 1) & mask;
      table[s] = group;
    }
    pending = {};
  }

  const Group* group(uint64_t prefix, uint32_t third) const {
    if (table.empty()) return nullptr;
    for (std::size_t s = slot(prefix, third) & mask;; s = (s + 1) & mask) {
      if (table[s].prefix == prefix && table[s].third == third) return &table[s];
      if (table[s].prefix == kFree) return nullptr;
    }
  }

  bool has(uint64_t prefix, std::u16string_view word) const {
    const Group* g = group(prefix, thirdOf(word));
    if (!g || !(g->lengths >> word.size() & 1)) return false;
    if (word.size() == 2) return true;
    const Entry wanted = entryOf(word);
    const auto last = entries.begin() + g->end;
    const auto it = std::lower_bound(entries.begin() + g->begin, last, wanted);
    return it != last && *it == wanted;
  }

  // The longest word from `longest` down to `shortest` units (both within 2 to 7) that `text`
  // begins with, or 0.
  std::size_t longestWord(uint64_t prefix, std::u16string_view text, std::size_t longest,
                          std::size_t shortest) const {
    if (longest >= 3) {
      if (const Group* g = group(prefix, thirdOf(text))) {
        for (uint32_t i = g->begin; i < g->end; ++i) {
          const std::size_t n = kLongest - (entries[i].high >> 48);
          if (n > longest) continue;
          if (n < std::max<std::size_t>(shortest, 3)) break;
          if (entries[i] == entryOf(text.substr(0, n))) return n;
        }
      }
    }
    return shortest <= 2 && group(prefix, kPair) ? 2 : 0;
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

constexpr KeyCode kNoKey = ~KeyCode{0};

std::size_t keySlot(KeyCode key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 24);
}

void Lexicon::finish() {
  short_->finish();
  keySlots_.assign(std::bit_ceil(std::max<std::size_t>(keyIds_.size() * 2, 16)), {kNoKey, 0});
  const std::size_t mask = keySlots_.size() - 1;
  for (const auto& [key, id] : keyIds_) {
    std::size_t s = keySlot(key) & mask;
    while (keySlots_[s].first != kNoKey) s = (s + 1) & mask;
    keySlots_[s] = {key, id};
  }
  keyIds_ = {};
}

std::optional<uint32_t> Lexicon::findKey(KeyCode key) const {
  if (keySlots_.empty()) return std::nullopt;
  const std::size_t mask = keySlots_.size() - 1;
  for (std::size_t s = keySlot(key) & mask;; s = (s + 1) & mask) {
    if (keySlots_[s].first == key) return keySlots_[s].second;
    if (keySlots_[s].first == kNoKey) return std::nullopt;
  }
}

bool Lexicon::containsInKey(uint32_t keyId, std::u16string_view word) const {
  if (word.empty() || word.find(u'|') != std::u16string_view::npos) {
    std::u16string block(kBars);
    block.append(word).append(kBars);
    return texts_[keyId].find(block) != std::u16string::npos;
  }
  if (word.size() >= kShortest && word.size() <= kLongest) {
    return short_->has(prefixOf(keyId, word[0], word[1]), word);
  }
  std::u16string entry{static_cast<char16_t>(keyId >> 16), static_cast<char16_t>(keyId)};
  entry.append(word);
  return otherWords_.contains(entry);
}

bool Lexicon::contains(KeyCode key, std::u16string_view word) const {
  const std::optional<uint32_t> id = findKey(key);
  return id && containsInKey(*id, word);
}

const std::u16string* Lexicon::keyText(KeyCode key) const {
  const std::optional<uint32_t> id = findKey(key);
  return id ? &texts_[*id] : nullptr;
}

std::optional<std::size_t> Lexicon::longestWord(KeyCode key, std::u16string_view text,
                                                std::size_t longest, std::size_t shortest,
                                                bool barFree) const {
  const std::optional<uint32_t> found = findKey(key);
  if (!found) return std::nullopt;
  const uint32_t id = *found;
  std::size_t n = std::min(longest, text.size());
  // Candidates that hold a bar (only callers' own text has them) are searched for as written.
  const std::size_t bars = barFree ? n : std::min(n, text.substr(0, n).find(u'|'));
  for (; n > bars && n >= shortest && n > 0; --n) {
    if (containsInKey(id, text.substr(0, n))) return n;
  }
  if (n >= kShortest && n >= shortest) {
    const std::size_t m =
        short_->longestWord(prefixOf(id, text[0], text[1]), text, n, std::max(shortest, kShortest));
    if (m) return m;
    n = 1;
  }
  if (n == 1 && shortest <= 1 && containsInKey(id, text.substr(0, 1))) return 1;
  return 0;
}

}  // namespace vaxor::segment
