/*
 * Puts the loaded lexicons behind one lookup: a character's reading comes from the first lexicon
 * that knows it, and a word counts as filed when any lexicon files it under the key. A word
 * holding a bar is searched for in the key texts joined together. keyOf and isDictionaryWord build
 * on reading and contains.
 */
#include "segment/dictionaries.h"

#include <algorithm>

namespace vaxor::segment {

void Dictionaries::add(std::shared_ptr<const Lexicon> lexicon) {
  // Compares pointers, so the same shared lexicon added twice is kept once, while an equal but
  // separately loaded one is added.
  if (std::find(lexicons_.begin(), lexicons_.end(), lexicon) == lexicons_.end()) {
    lexicons_.push_back(std::move(lexicon));
  }
}

std::size_t Dictionaries::wordRows() const {
  std::size_t rows = 0;
  for (const auto& lexicon : lexicons_) rows += lexicon->wordRows();
  return rows;
}

Reading Dictionaries::reading(char16_t c) const {
  for (const auto& lexicon : lexicons_) {
    if (Reading r = lexicon->reading(c); r.known) return r;
  }
  return {};
}

std::u16string Dictionaries::keyOf(std::u16string_view word) const {
  std::u16string key;
  // Only the first two units count; when the first has no reading, a two-unit word's key is just
  // the second's initial, one unit long.
  for (std::size_t i = 0; i < std::min<std::size_t>(word.size(), 2); ++i) {
    if (const auto initial = reading(word[i]).initial) key += *initial;
  }
  return key;
}

bool Dictionaries::contains(KeyCode key, std::u16string_view word) const {
  if (lexicons_.size() > 1 && (word.empty() || word.find(u'|') != std::u16string_view::npos)) {
    // Such a word can straddle the blocks of two loads: search the key's texts as one.
    std::u16string text;
    for (const auto& lexicon : lexicons_) {
      if (const std::u16string* part = lexicon->keyText(key)) text += *part;
    }
    return text.find(u"|||" + std::u16string(word) + u"|||") != std::u16string::npos;
  }
  return std::any_of(lexicons_.begin(), lexicons_.end(),
                     [&](const auto& lexicon) { return lexicon->contains(key, word); });
}

std::optional<std::size_t> Dictionaries::longestWord(KeyCode key, std::u16string_view text,
                                                     std::size_t longest, std::size_t shortest,
                                                     bool barFree) const {
  if (lexicons_.size() == 1) {
    return lexicons_[0]->longestWord(key, text, longest, shortest, barFree);
  }
  // nullopt only when no lexicon has the key; otherwise lengths shrink from min(longest, text
  // size), so longest 7 on a 4-unit text tries 4, 3, 2.
  if (std::none_of(lexicons_.begin(), lexicons_.end(),
                   [&](const auto& lexicon) { return lexicon->keyText(key) != nullptr; })) {
    return std::nullopt;
  }
  for (std::size_t n = std::min(longest, text.size()); n >= shortest && n > 0; --n) {
    if (contains(key, text.substr(0, n))) return n;
  }
  return 0;
}

bool Dictionaries::isDictionaryWord(std::u16string_view word) const {
  // keyOf yields at most two units, so keyCodeOf cannot return nullopt here.
  if (word.size() < 2 || !reading(word[1]).known) return false;
  return contains(*keyCodeOf(keyOf(word)), word);
}

}  // namespace vaxor::segment
