#pragma once
// Keyword index text: the distinct words of a segmented text ordered by how often they occur.

#include <string>
#include <string_view>
#include <vector>

#include "segment/dictionaries.h"

namespace vaxor::segment {

// Which words an index keeps.
enum class IndexWords {
  SingleByteFirst = -1,   // words that start with a single-byte character
  Dictionary = -2,        // dictionary words
  SingleByteOrDictionary = -3,
  All = 0,                // any other mode number
};
IndexWords indexWordsOf(int32_t mode);

struct IndexEntry {
  std::u16string word;
  int32_t count = 0;
};

// The kept words of a space-separated list with their counts, most frequent first in the order
// of the index's sort; pieces that begin with "&" or are longer than `longestWord` are left out.
std::vector<IndexEntry> indexWords(const Dictionaries& dictionaries, std::u16string_view words,
                                   IndexWords which, int32_t longestWord);

}  // namespace vaxor::segment
