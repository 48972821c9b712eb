#pragma once
// The rows of a new site's segmentation dictionaries, made from word lists and character
// readings that are published under free licences: a word list with one word per line first
// ("中国 2 ns": word, then anything), and the Unicode Han database's readings file
// ("U+4E2D<TAB>kMandarin<TAB>zhōng").

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::segment {

struct ReadingRow {
  std::u16string character;
  std::u16string pinyin;  // without tone marks
};
struct WordRow {
  std::u16string word;
  std::u16string key;  // the initials of its first two characters' readings
};

// The first Mandarin reading of every character of the Basic Multilingual Plane, in file order,
// tone marks removed ("zhōng" gives "zhong", "lǜ" gives "lü").
std::vector<ReadingRow> mandarinReadings(std::string_view unihanReadings);

// A pinyin syllable without its tone marks.
std::u16string withoutToneMarks(std::u16string_view syllable);

// The words of a word list that the segmenter can match: 2 to 7 Chinese characters (as the
// segmenter classes them) whose first two have readings, each once, in list order, with their
// keys.
std::vector<WordRow> dictionaryWords(std::string_view wordList,
                                     const std::vector<ReadingRow>& readings);

}  // namespace vaxor::segment
