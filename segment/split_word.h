#pragma once
// "vaxor.SplitWord": Chinese word segmentation for keyword suggestion. A page creates it, loads
// the site's dictionaries once with Init, then segments, finds new words and builds keyword
// index text as often as it likes. The dictionaries themselves are shared by every object of
// the process (segment/lexicon_cache.h); an object holds only which ones its Init calls loaded.

#include <memory>
#include <span>
#include <string_view>

#include "host/dispatch.h"
#include "host/page/context.h"
#include "segment/dictionaries.h"

namespace vaxor::segment {

class SplitWord final : public Dispatch, public PageObject {
 public:
  void OnStartPage(ScriptingContext& context) override { response_ = context.response; }
  std::u16string_view progId() const override { return u"vaxor.SplitWord"; }
  const MemberDirectory& members() const override;

  // Loads the dictionaries of the database open on `Conn` (an "ADODB.Connection"), telling the
  // response before each of the two tables.
  void Init(const Variant& Conn);
  // Segmented text: words apart by single spaces, with a leading space. `keyword` ends trimmed
  // and cleaned of tags.
  Variant SplitMM(Variant& keyword, const Variant& minlen) const;
  // One run cut into words; `str` ends holding the text that was left as it stood.
  Variant SplitEngine(Variant& str, const Variant& minlen) const;
  // The text as runs apart by spaces; Empty for a blank text. `str` ends trimmed.
  static Variant TrimSymbol(Variant& str);
  Variant GetPhoneticize(const Variant& word) const;
  Variant FindNewWord(const Variant& spwords, const Variant& maxlen) const;
  // The index text; `na` and `va` receive the words and their counts in index order.
  Variant GetIndexText(const Variant& okstrin, const Variant& ilen, Variant& na, Variant& va,
                       const Variant& iMode, const Variant& kLen) const;

  const Dictionaries& dictionaries() const { return dictionaries_; }

 private:
  std::shared_ptr<Response> response_;
  Dictionaries dictionaries_;
};

// QuickSort: vData[Low..Hi] in descending order, the elements of vData2 moved along.
void QuickSort(Variant& vData, Variant& vData2, const Variant& Low, const Variant& Hi);

}  // namespace vaxor::segment
