// The members of vaxor.SplitWord as pages call them by name.

#include "segment/split_word.h"
#include "segment/text_utilities.h"

namespace vaxor::segment {
namespace {

using Table = MemberTable<SplitWord>;

// Each entry gives a name, its argument count and a call. a.ref(i) hands over the caller's own
// variable, so a method can write back into it. a[i] is read only. The helper entries ignore the
// SplitWord object.
Table buildTable() {
  Table t;
  t.method(u"Init", 1, [](SplitWord& s, Args& a) {
    s.Init(a[0]);
    return Variant();
  });
  t.method(u"SplitMM", 2, [](SplitWord& s, Args& a) {
    return s.SplitMM(a.ref(0), a[1]);
  });
  t.method(u"SplitEngine", 2, [](SplitWord& s, Args& a) {
    return s.SplitEngine(a.ref(0), a[1]);
  });
  t.method(u"TrimSymbol", 1, [](SplitWord&, Args& a) {
    return SplitWord::TrimSymbol(a.ref(0));
  });
  t.method(u"GetPhoneticize", 1, [](SplitWord& s, Args& a) {
    return s.GetPhoneticize(a[0]);
  });
  t.method(u"FindNewWord", 2, [](SplitWord& s, Args& a) {
    return s.FindNewWord(a[0], a[1]);
  });
  // Arguments 2 and 3 go by reference so the page receives the word and count arrays.
  t.method(u"GetIndexText", 6, [](SplitWord& s, Args& a) {
    return s.GetIndexText(a[0], a[1], a.ref(2), a.ref(3), a[4], a[5]);
  });
  t.method(u"QuickSort", 4, [](SplitWord&, Args& a) {
    QuickSort(a.ref(0), a.ref(1), a[2], a[3]);
    return Variant();
  });
  // preg_match and ereg share pregMatch, so both ignore letter case.
  t.method(u"preg_match", 2, [](SplitWord&, Args& a) {
    return pregMatch(a[0], a[1]);
  });
  t.method(u"ereg", 2, [](SplitWord&, Args& a) {
    return pregMatch(a[0], a[1]);
  });
  t.method(u"preg_replace", 3, [](SplitWord&, Args& a) {
    return pregReplace(a[0], a[1], a[2]);
  });
  t.method(u"gfCheck", 1, [](SplitWord&, Args& a) {
    return gfCheck(a[0]);
  });
  // addslashes takes its argument by reference because it also rewrites the caller's variable.
  t.method(u"addslashes", 1, [](SplitWord&, Args& a) {
    return addslashes(a.ref(0));
  });
  t.method(u"SQLSafeStr", 1, [](SplitWord&, Args& a) {
    return SQLSafeStr(a[0]);
  });
  t.method(u"ulng", 1, [](SplitWord&, Args& a) {
    return ulng(a.ref(0));
  });
  // Only the third argument, the content, is written back; the pattern and the replacement are
  // read only.
  t.method(u"Do_execRE", 3, [](SplitWord&, Args& a) {
    return execRE(a[0], a[1], a.ref(2));
  });
  t.method(u"Do_DeCodeFilter", 2, [](SplitWord&, Args& a) {
    return deCodeFilter(a.ref(0), a[1]);
  });
  t.method(u"Do_DeCodeFilterA", 2, [](SplitWord&, Args& a) {
    return deCodeFilterList(a.ref(0), a[1]);
  });
  return t;
}

}  // namespace

// The table is built on the first call, and the language makes that first build happen only once
// even across threads. Every SplitWord object shares it.
const MemberDirectory& SplitWord::members() const {
  static const Table table = buildTable();
  return table;
}

}  // namespace vaxor::segment
