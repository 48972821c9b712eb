#pragma once
// The dictionaries of one SplitWord object: the lexicons its Init calls loaded, in call order.
// Loading the same lexicon again changes nothing a lookup can see (its words are there already
// and the first reading of a character wins), so it is kept once. Lexicons of different states
// of a database add up: their words together, the first reading of each character.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "segment/lexicon.h"

namespace vaxor::segment {

class Dictionaries {
 public:
  void add(std::shared_ptr<const Lexicon> lexicon);
  // The rows of the word tables loaded.
  std::size_t wordRows() const;

  Reading reading(char16_t c) const;
  // The key of a word: the initials of the readings of its first two characters, each where the
  // character has a reading; "" for an empty word.
  std::u16string keyOf(std::u16string_view word) const;
  bool contains(KeyCode key, std::u16string_view word) const;
  // As Lexicon::longestWord over all lexicons.
  std::optional<std::size_t> longestWord(KeyCode key, std::u16string_view text,
                                         std::size_t longest, std::size_t shortest,
                                         bool barFree = false) const;
  // A word of two or more characters whose second character has a reading and which is filed
  // under its own key.
  bool isDictionaryWord(std::u16string_view word) const;

 private:
  std::vector<std::shared_ptr<const Lexicon>> lexicons_;
};

}  // namespace vaxor::segment
