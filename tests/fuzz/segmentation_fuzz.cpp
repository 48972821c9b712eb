// Segmentation of any text against dictionaries as site administrators fill them: word rows with
// bars, empty and null words, keys of any length, repeated and empty readings. The fast segmenter
// must give what the literal reference gives for SplitMM, FindNewWord and GetIndexText. Also the
// word list and the character readings that a new site's dictionaries are made from.
//
// Input: a byte of choices, then the word rows ("key<TAB>word" a line; a line without a tab is a
// row whose word is null), the reading rows ("character<TAB>pinyin" a line), each part ended by a
// NUL byte, and the text. With the choice bit 0x40 the rows are fixed and the text follows the
// byte.

#include <cstdlib>
#include <memory>
#include <string>

#include "host/encoding.h"
#include "segment/dictionaries.h"
#include "segment/dictionary_sources.h"
#include "segment/index_text.h"
#include "segment/segmenter.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/segment/reference_segmenter.h"

using namespace vaxor;

namespace {

// Longer texts run the fast segmenter only: the reference's patterns and recursion are slow.
constexpr std::size_t kCompared = 600;

using Row = std::pair<std::optional<std::u16string>, std::optional<std::u16string>>;

std::vector<Row> readRows(std::string_view part) {
  std::vector<Row> rows;
  const std::u16string text = fromUtf8(part);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(u'\n', at);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(at, end - at);
    const std::size_t tab = line.find(u'\t');
    if (tab == std::u16string::npos) {
      rows.emplace_back(line, std::nullopt);
    } else {
      rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    at = end + 1;
  }
  return rows;
}

std::u16string indexText(const segment::Dictionaries& dictionaries, std::u16string_view words,
                         int32_t mode) {
  std::u16string text;
  for (const auto& entry :
       segment::indexWords(dictionaries, words, segment::indexWordsOf(mode), 255)) {
    text += entry.word;
    text += u' ';
  }
  return text;
}

// Both forms of the dictionaries built from the same rows.
struct BothDictionaries {
  segment::Dictionaries fast;
  test::reference::Dictionaries reference;
};

// A lexicon is costly to make (a table of every UTF-16 unit): the dictionaries of the last rows
// are kept.
const BothDictionaries& dictionariesOf(std::string_view wordRows, std::string_view readingRows) {
  static std::string lastRows;
  static std::unique_ptr<BothDictionaries> last;
  std::string rows = std::string(wordRows) + '\0' + std::string(readingRows);
  if (last && rows == lastRows) return *last;
  auto lexicon = std::make_shared<segment::Lexicon>();
  auto both = std::make_unique<BothDictionaries>();
  for (const Row& r : readRows(wordRows)) {
    lexicon->addWord(r.first, r.second);
    both->reference.addWord(r.first, r.second);
  }
  for (const Row& r : readRows(readingRows)) {
    lexicon->addReading(r.first, r.second);
    both->reference.addReading(r.first, r.second);
  }
  lexicon->finish();
  both->fast.add(std::move(lexicon));
  last = std::move(both);
  lastRows = std::move(rows);
  return *last;
}

// Rows of the tests' small dictionary and rows that only a literal search reads right.
constexpr std::string_view kWords =
    "zg\t中国\nzg\t中国人\nzw\t中午\nxz\t现在\nrm\t人民\nwd\t无敌\nsb\t书本\nhl\t红楼梦\n"
    "zg\t中|||国\nhz\t|华中人民\nmz\t民中||国人\nrg\t民||人国\nzgr\t中国人\nrm\t人民||||||||\n"
    "x\t乙醇\nzg\ta||b|||中国话剧|\nzg";
constexpr std::string_view kReadings =
    "乙\t\n中\tzhong\n国\tguo\n人\tren\n民\tmin\n文\twen\n午\twu\n电\tdian\n脑\tnao\n我\two\n"
    "的\tde\n书\tshu\n本\tben\n现\txian\n在\tzai\n红\thong\n楼\tlou\n梦\tmeng\n无\twu\n"
    "敌\tdi\n读\tdu\n后\thou\n华\thua\n中\tzhòng\n中国\tzg";

void compareWithReference(fuzz::FuzzInput& in, uint8_t choices) {
  // Inputs with the choice bit 0x40 cut their text with the fixed rows above, which are made
  // once: most of the text's paths are found there, many times faster.
  const bool fixedRows = choices & 0x40;
  const std::string_view wordRows = fixedRows ? kWords : in.part();
  const BothDictionaries& both = dictionariesOf(wordRows, fixedRows ? kReadings : in.part());
  const segment::Dictionaries& dictionaries = both.fast;
  const test::reference::Dictionaries& reference = both.reference;
  std::u16string text = fromUtf8(in.rest());

  const std::size_t minLength = 2 + choices % 3;
  const std::u16string original = text;
  const std::u16string fast = segment::segmentText(dictionaries, text, minLength);
  (void)segment::findNewWords(dictionaries, fast);
  if (original.size() > kCompared) return;

  namespace ref = test::reference;
  const std::u16string slow = ref::SplitMM(reference, original, static_cast<int>(minLength));
  if (fast != slow) std::abort();
  if (segment::findNewWords(dictionaries, fast) != ref::FindNewWord(reference, slow)) std::abort();
  // Lookups of text as callers hand it, bars and all.
  if (segment::findNewWords(dictionaries, original) != ref::FindNewWord(reference, original)) {
    std::abort();
  }
  for (int32_t mode : {-1, -2, -3}) {
    if (indexText(dictionaries, rt::Trim(original), mode) !=
        ref::GetIndexText(reference, original, mode)) {
      std::abort();
    }
  }
}

// A word list and a readings file: every word kept is made of characters with readings, and its
// key is made of their initials.
void readSources(fuzz::FuzzInput& in) {
  const std::string_view unihan = in.part();
  const std::string_view wordList = in.rest();
  const auto readings = segment::mandarinReadings(unihan);
  for (const auto& reading : readings) {
    if (reading.character.size() != 1) std::abort();
  }
  (void)segment::dictionaryWords(wordList, readings);
}

}  // namespace

VAXOR_FUZZ_HARNESS(segmentation) {
  fuzz::FuzzInput in(input);
  const uint8_t choices = in.byte();
  if (choices >= 0xF0) return readSources(in);
  compareWithReference(in, choices);
}
