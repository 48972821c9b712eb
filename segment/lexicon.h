#pragma once
// One site's segmentation dictionaries as loaded from its two tables: the reading of each
// character and the words filed under each key (the pinyin initials of a word's first two
// characters).
//
// The tables' own form is a text per key made of one block "|||" + word + "|||" per row, and a
// word counts as filed under a key when "|||" + word + "|||" occurs in that text. Held that way,
// every lookup would be a search through thousands of words. A lexicon therefore keeps the
// words in hash buckets and answers exactly what the search answers:
//  - a candidate without "|" occurs in a key's text exactly when it is one of the bar-free runs
//    of the text that stand between at least three bars on either side. Every block starts and
//    ends with three bars, so these runs are found row by row: the row's word itself when it
//    holds no bar, else those runs inside it that three bars bound on both sides;
//  - a candidate with a "|" can straddle two rows, so it is searched for in the key's text as
//    it stands, which is kept for that purpose. Text that the segmenter cuts never holds a bar
//    (it is made of letters, digits and Chinese characters), so only callers that look up text
//    of their own ever take that path.
// A lexicon is immutable once finished, so one instance serves every page and thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vaxor::segment {

// A key of at most two units packed into a number; lookups never use longer keys, since a key
// is made of two initials of one unit each.
using KeyCode = uint64_t;
std::optional<KeyCode> keyCodeOf(std::u16string_view key);
// The key made of up to two initials (an empty reading gives none).
inline KeyCode keyCodeOf(std::optional<char16_t> first, std::optional<char16_t> second) {
  if (!first) std::swap(first, second);
  const KeyCode length = KeyCode{first.has_value()} + KeyCode{second.has_value()};
  return length << 32 | KeyCode{first.value_or(0)} << 16 | second.value_or(0);
}

// The reading of a character as far as the segmenter uses it: whether there is one and its first
// unit (none when the reading is empty).
struct Reading {
  bool known = false;
  std::optional<char16_t> initial;
};

class Lexicon {
 public:
  Lexicon();
  ~Lexicon();
  Lexicon(Lexicon&&) noexcept;
  Lexicon& operator=(Lexicon&&) noexcept;

  // Building, row by row in load order; finish() before the first lookup.
  void addWord(std::optional<std::u16string_view> key, std::optional<std::u16string_view> word);
  void addReading(std::optional<std::u16string_view> character,
                  std::optional<std::u16string_view> pinyin);
  void finish();

  Reading reading(char16_t c) const { return readings_[c]; }
  bool hasKey(KeyCode key) const { return findKey(key).has_value(); }
  // Whether `word` is filed under `key`.
  bool contains(KeyCode key, std::u16string_view word) const;
  // The largest n from `longest` down to `shortest` (both at least 1) for which the first n
  // units of `text` are a word filed under `key`; 0 when there is none, nullopt when the key
  // has no words at all.
  // `barFree` tells that the text holds no "|", which spares looking.
  std::optional<std::size_t> longestWord(KeyCode key, std::u16string_view text,
                                         std::size_t longest, std::size_t shortest,
                                         bool barFree = false) const;
  // The key's text as the table gives it (its blocks in load order), or nullptr.
  const std::u16string* keyText(KeyCode key) const;

  std::size_t wordRows() const { return wordRows_; }

 private:
  struct ShortWords;

  uint32_t keyId(KeyCode key);
  std::optional<uint32_t> findKey(KeyCode key) const;
  void fileRun(uint32_t keyId, std::u16string_view run);
  bool containsInKey(uint32_t keyId, std::u16string_view word) const;

  std::vector<Reading> readings_;
  std::unordered_map<KeyCode, uint32_t> keyIds_;  // while loading
  std::vector<std::pair<KeyCode, uint32_t>> keySlots_;  // open addressing, once finished
  std::vector<std::u16string> texts_;  // by key id: the blocks as the table gives them
  std::unique_ptr<ShortWords> short_;  // words of 2 to 7 units
  std::unordered_set<std::u16string> otherWords_;  // key id (two units) + word, other lengths
  std::size_t wordRows_ = 0;
};

}  // namespace vaxor::segment
