/*
 * Connects script calls to the segmentation code. Each method converts its Variant arguments with
 * the runtime's conversions, hands them to the cache, segmenter or index functions, and writes
 * results back into the arguments the caller passed by reference. The segmenting methods read only
 * the lexicons that this object's Init calls have added to dictionaries_. QuickSort works on two
 * script arrays at once, checking every index it touches.
 */
#include "segment/split_word.h"

#include "host/db/connection.h"
#include "host/page/response.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "segment/index_text.h"
#include "segment/lexicon_cache.h"
#include "segment/quick_sort.h"
#include "segment/segmenter.h"

namespace vaxor::segment {
namespace {

// The shortest word a caller asks for; 0 means 2. A negative length has no meaning (it would
// ask for empty words and never finish).
std::size_t minimumLength(const Variant& minlen) {
  // The conversion happens before any check, so a negative value is rejected only after it has
  // been read as a whole number.
  const int32_t n = rt::CLng(minlen);
  if (n < 0) throw ScriptError(err::InvalidCall);
  // Examples: 0 gives 2, 1 stays 1 and 4 stays 4.
  return n == 0 ? 2 : static_cast<std::size_t>(n);
}

// Indexes are positions in items counted from 0. Any index outside items, or an array of more than
// one dimension, raises SubscriptOutOfRange, so no swap reads or writes past either array.
std::size_t arrayIndex(const Array& array, std::ptrdiff_t i) {
  if (array.dims.size() != 1 || i < 0 || static_cast<std::size_t>(i) >= array.items.size()) {
    throw ScriptError(err::SubscriptOutOfRange);
  }
  return static_cast<std::size_t>(i);
}

}  // namespace

// Conn must hold a connection object; anything else raises ObjectRequired before any message is
// written.
void SplitWord::Init(const Variant& Conn) {
  const auto connection = Conn.asObject<db::Connection>();
  if (!connection) throw ScriptError(err::ObjectRequired);
  // Writes only when OnStartPage has supplied a response. Flushing sends each message at once, so
  // the page shows progress before the slow table reads.
  const auto tell = [this](std::u16string_view text) {
    if (!response_) return;
    response_->Write(text);
    response_->Flush();
  };
  tell(u"载入词典...");
  // lexiconOf runs this callback between the two tables, or once when the cache already holds a
  // lexicon. Either way the page sees both messages.
  dictionaries_.add(lexiconOf(*connection, [&] { tell(u"载入拼音..."); }));
}

// keyword gets back the text that segmentText left behind. A short text is only trimmed; a longer
// one is also cleaned of tags.
Variant SplitWord::SplitMM(Variant& keyword, const Variant& minlen) const {
  const std::size_t min = minimumLength(minlen);
  std::u16string text = rt::CStr(keyword);
  std::u16string result = segmentText(dictionaries_, text, min);
  keyword = Variant(std::move(text));
  return Variant(std::move(result));
}

// str gets back the text splitRun left uncut. When the whole run is appended as it stands, that is
// the entire run.
Variant SplitWord::SplitEngine(Variant& str, const Variant& minlen) const {
  const std::size_t min = minimumLength(minlen);
  const std::u16string text = rt::CStr(str);
  std::u16string rest;
  std::u16string result = splitRun(dictionaries_, text, min, &rest);
  str = Variant(std::move(rest));
  return Variant(std::move(result));
}

// str is trimmed before it is normalised. A blank text makes normalizeRuns return nullopt, so the
// result is Empty rather than "".
Variant SplitWord::TrimSymbol(Variant& str) {
  str = Variant(rt::Trim(rt::CStr(str)));
  std::optional<std::u16string> runs = normalizeRuns(str.str());
  return runs ? Variant(std::move(*runs)) : Variant();
}

Variant SplitWord::GetPhoneticize(const Variant& word) const {
  return Variant(dictionaries_.keyOf(rt::CStr(word)));
}

Variant SplitWord::FindNewWord(const Variant& spwords, const Variant& maxlen) const {
  rt::CLng(maxlen);  // read as a number, as the caller's value always was; it limits nothing
  return Variant(findNewWords(dictionaries_, rt::CStr(spwords)));
}

// An empty okstrin, or one that yields no entries, returns "" and leaves na and va as they were.
// ilen 0 or -1 returns every word followed by a space. Other values return at most that many
// words, each followed by a comma. For example, ilen 3 with five entries gives "a,b,c,". A kLen of
// 0 means 255.
Variant SplitWord::GetIndexText(const Variant& okstrin, const Variant& ilen, Variant& na,
                                Variant& va, const Variant& iMode, const Variant& kLen) const {
  const std::u16string words = rt::Trim(rt::CStr(okstrin));
  if (words.empty()) return Variant(u"");
  int32_t limit = rt::CLng(ilen);
  if (limit == 0) limit = -1;
  int32_t longest = rt::CLng(kLen);
  if (longest == 0) longest = 255;
  const std::vector<IndexEntry> entries =
      indexWords(dictionaries_, words, indexWordsOf(rt::CLng(iMode)), longest);
  if (entries.empty()) return Variant(u"");
  const bool all = limit == -1;
  // A limit past the number of words gives them all; one below gives none.
  const std::size_t shown =
      all ? entries.size() : std::min<std::size_t>(entries.size(), std::max(limit, 0));
  // Both arrays are sized to all the entries, not to the number shown. With ilen 3 and five
  // entries, items 3 and 4 stay Empty.
  Array names = Array::vector(std::vector<Variant>(entries.size()));
  Array counts = Array::vector(std::vector<Variant>(entries.size()));
  std::u16string text;
  for (std::size_t i = 0; i < shown; ++i) {
    text += entries[i].word;
    text += all ? u' ' : u',';
    names.items[i] = Variant(entries[i].word);
    counts.items[i] = Variant(entries[i].count);
  }
  na = Variant(std::move(names));
  va = Variant(std::move(counts));
  return Variant(std::move(text));
}

// Nothing happens when vData is not an array, or when Low is not below Hi; in those cases vData2
// is not checked. Otherwise vData2 must be an array, or TypeMismatch is raised.
void QuickSort(Variant& vData, Variant& vData2, const Variant& Low, const Variant& Hi) {
  if (!vData.isArray()) return;
  const std::ptrdiff_t low = rt::CLng(Low), high = rt::CLng(Hi);
  if (low >= high) return;
  if (!vData2.isArray()) throw ScriptError(err::TypeMismatch);
  Array& values = vData.array();
  Array& moved = vData2.array();
  quickSortDescending<Variant>(
      low, high, [&](std::ptrdiff_t i) -> const Variant& { return values.items[arrayIndex(values, i)]; },
      [](const Variant& a, const Variant& b) { return rt::compare(a, b); },
      [&](std::ptrdiff_t i, std::ptrdiff_t j) {
        // moved is swapped first. If only moved fails the index check, neither array has been
        // touched.
        std::swap(moved.items[arrayIndex(moved, i)], moved.items[arrayIndex(moved, j)]);
        std::swap(values.items[arrayIndex(values, i)], values.items[arrayIndex(values, j)]);
      });
}

}  // namespace vaxor::segment
