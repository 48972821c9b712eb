/*
 * Turns published word lists and Unihan readings into the rows a new site's lexicon is loaded
 * from. mandarinReadings parses the readings and strips tone marks. dictionaryWords loads those
 * readings into a temporary lexicon so it can filter the word list and key each word with the same
 * Dictionaries code the segmenter uses. The readings must therefore be parsed first.
 */
#include "segment/dictionary_sources.h"

#include <charconv>
#include <memory>
#include <unordered_set>

#include "host/encoding.h"
#include "segment/char_classes.h"
#include "segment/dictionaries.h"

namespace vaxor::segment {
namespace {

// The same 2 to 7 bounds as the lexicon's short-word table, so every kept word is filed there.
constexpr std::size_t kShortestWord = 2;
constexpr std::size_t kLongestWord = 7;

// Calls `line` for each line of the text, without its line break.
template <class Visit>
void forEachLine(std::string_view text, Visit line) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view l = text.substr(0, end);
    // Dropping a trailing CR makes CRLF files give the same words; a final newline yields no extra
    // empty line, because the loop stops once the text is empty.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    line(l);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The vowels with tone marks as precomposed characters, and the plain letter of each.
constexpr std::u16string_view kMarked = u"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜńňǹḿĀÁǍÀĒÉĚÈŌÓǑÒ";
constexpr std::u16string_view kPlain = u"aaaaeeeeiiiioooouuuuüüüünnnmAAAAEEEEOOOO";
static_assert(kMarked.size() == kPlain.size());

}  // namespace

std::u16string withoutToneMarks(std::u16string_view syllable) {
  std::u16string out;
  out.reserve(syllable.size());
  for (char16_t c : syllable) {
    if (c >= 0x0300 && c <= 0x036F) continue;  // combining marks (ê̄ is e, U+0302, U+0304)
    // The two tables run in parallel, so a marked vowel is swapped for the plain letter at the
    // same index, ǚ giving ü; any other unit passes through unchanged.
    const std::size_t at = kMarked.find(c);
    out += at == std::u16string_view::npos ? c : kPlain[at];
  }
  return out;
}

std::vector<ReadingRow> mandarinReadings(std::string_view unihanReadings) {
  std::vector<ReadingRow> rows;
  forEachLine(unihanReadings, [&](std::string_view line) {
    // U+XXXX <TAB> field <TAB> value
    if (!line.starts_with("U+")) return;
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || line.substr(tab1 + 1, tab2 - tab1 - 1) != "kMandarin") {
      return;
    }
    const std::string_view hex = line.substr(2, tab1 - 2);
    unsigned code = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
    // Characters beyond the Basic Multilingual Plane take two units and are never looked up.
    if (error != std::errc() || end != hex.data() + hex.size() || code > 0xFFFF) return;
    std::string_view value = line.substr(tab2 + 1);
    // Only the first of several space-separated readings is kept.
    value = value.substr(0, value.find(' '));
    if (value.empty()) return;
    rows.push_back({std::u16string(1, static_cast<char16_t>(code)), withoutToneMarks(fromUtf8(value))});
  });
  return rows;
}

std::vector<WordRow> dictionaryWords(std::string_view wordList,
                                     const std::vector<ReadingRow>& readings) {
  auto lexicon = std::make_shared<Lexicon>();
  for (const ReadingRow& r : readings) lexicon->addReading(r.character, r.pinyin);
  lexicon->finish();
  Dictionaries dictionaries;
  dictionaries.add(lexicon);

  std::vector<WordRow> words;
  std::unordered_set<std::u16string> seen;
  forEachLine(wordList, [&](std::string_view line) {
    const std::u16string word = fromUtf8(line.substr(0, line.find(' ')));
    // Length is counted in UTF-16 units, the units the segmenter and lexicon compare.
    if (word.size() < kShortestWord || word.size() > kLongestWord) return;
    for (char16_t c : word) {
      if (classOf(c) != CharClass::Chinese) return;
    }
    // Both characters that keyOf uses must have a reading, which keeps the word under the key the
    // segmenter will compute for it.
    if (!dictionaries.reading(word[0]).known || !dictionaries.reading(word[1]).known) return;
    // A repeated word keeps the place of its first occurrence in the list.
    if (!seen.insert(word).second) return;
    words.push_back({word, dictionaries.keyOf(word)});
  });
  return words;
}

}  // namespace vaxor::segment
