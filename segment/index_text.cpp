/*
 * Builds keyword index text from a space-separated segmented text. indexWords trims each piece,
 * filters it by the IndexWords mode, and counts each distinct word in one entry in first-seen
 * order. It then sorts the entries by count, highest first.
 */
#include "segment/index_text.h"

#include <unordered_map>

#include "host/runtime.h"
#include "segment/char_classes.h"
#include "segment/quick_sort.h"

namespace vaxor::segment {
namespace {

bool startsSingleByte(std::u16string_view word) {
  // Code 128 (0x80) counts as single-byte here, as it does for the SingleByte class below 129.
  return !word.empty() && codePageCode(word[0]) <= 128;
}

bool kept(const Dictionaries& dictionaries, std::u16string_view word, IndexWords which) {
  switch (which) {
    case IndexWords::SingleByteFirst:
      return startsSingleByte(word);
    case IndexWords::Dictionary:
      return dictionaries.isDictionaryWord(word);
    case IndexWords::SingleByteOrDictionary:
      return startsSingleByte(word) || dictionaries.isDictionaryWord(word);
    case IndexWords::All:
      break;
  }
  return true;
}

}  // namespace

IndexWords indexWordsOf(int32_t mode) {
  switch (mode) {
    case -1:
      return IndexWords::SingleByteFirst;
    case -2:
      return IndexWords::Dictionary;
    case -3:
      return IndexWords::SingleByteOrDictionary;
    default:
      return IndexWords::All;
  }
}

std::vector<IndexEntry> indexWords(const Dictionaries& dictionaries, std::u16string_view words,
                                   IndexWords which, int32_t longestWord) {
  std::vector<IndexEntry> entries;
  std::unordered_map<std::u16string, std::size_t> seen;
  for (const std::u16string& piece : rt::Split(words, u" ")) {
    std::u16string word = rt::Trim(piece);
    // Pieces starting with & are dropped before the mode filter is asked about them.
    if ((!word.empty() && word[0] == u'&') || rt::Len(word) > longestWord) continue;
    if (!kept(dictionaries, word, which)) continue;
    // The map holds each word's index in entries, so a repeat only raises that entry's count: "a b
    // a" gives a with 2, then b with 1.
    auto [it, added] = seen.try_emplace(word, entries.size());
    if (added) entries.push_back({std::move(word), 0});
    ++entries[it->second].count;
  }
  // Sorts on each entry's count, compared as -1, 0 or 1; an empty list gives the range 0 to -1.
  quickSortDescending<int32_t>(
      0, static_cast<std::ptrdiff_t>(entries.size()) - 1,
      [&](std::ptrdiff_t i) { return entries[static_cast<std::size_t>(i)].count; },
      [](int32_t a, int32_t b) { return std::optional<int>(a < b ? -1 : a > b ? 1 : 0); },
      [&](std::ptrdiff_t i, std::ptrdiff_t j) {
        std::swap(entries[static_cast<std::size_t>(i)], entries[static_cast<std::size_t>(j)]);
      });
  return entries;
}

}  // namespace vaxor::segment
