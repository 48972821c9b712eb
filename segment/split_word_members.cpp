// The members of vaxor.SplitWord as pages call them by name.

#include "segment/split_word.h"
#include "segment/text_utilities.h"

namespace vaxor::segment {
namespace {

using Table = MemberTable<SplitWord>;

Table buildTable() {
  Table t;
  t.method(u"Init", [](SplitWord& s, Args& a) {
    a.require(1);
    s.Init(a[0]);
    return Variant();
  });
  t.method(u"SplitMM", [](SplitWord& s, Args& a) {
    a.require(2);
    return s.SplitMM(a.ref(0), a[1]);
  });
  t.method(u"SplitEngine", [](SplitWord& s, Args& a) {
    a.require(2);
    return s.SplitEngine(a.ref(0), a[1]);
  });
  t.method(u"TrimSymbol", [](SplitWord&, Args& a) {
    a.require(1);
    return SplitWord::TrimSymbol(a.ref(0));
  });
  t.method(u"GetPhoneticize", [](SplitWord& s, Args& a) {
    a.require(1);
    return s.GetPhoneticize(a[0]);
  });
  t.method(u"FindNewWord", [](SplitWord& s, Args& a) {
    a.require(2);
    return s.FindNewWord(a[0], a[1]);
  });
  t.method(u"GetIndexText", [](SplitWord& s, Args& a) {
    a.require(6);
    return s.GetIndexText(a[0], a[1], a.ref(2), a.ref(3), a[4], a[5]);
  });
  t.method(u"QuickSort", [](SplitWord&, Args& a) {
    a.require(4);
    QuickSort(a.ref(0), a.ref(1), a[2], a[3]);
    return Variant();
  });
  t.method(u"preg_match", [](SplitWord&, Args& a) {
    a.require(2);
    return pregMatch(a[0], a[1]);
  });
  t.method(u"ereg", [](SplitWord&, Args& a) {
    a.require(2);
    return pregMatch(a[0], a[1]);
  });
  t.method(u"preg_replace", [](SplitWord&, Args& a) {
    a.require(3);
    return pregReplace(a[0], a[1], a[2]);
  });
  t.method(u"gfCheck", [](SplitWord&, Args& a) {
    a.require(1);
    return gfCheck(a[0]);
  });
  t.method(u"addslashes", [](SplitWord&, Args& a) {
    a.require(1);
    return addslashes(a.ref(0));
  });
  t.method(u"SQLSafeStr", [](SplitWord&, Args& a) {
    a.require(1);
    return SQLSafeStr(a[0]);
  });
  t.method(u"ulng", [](SplitWord&, Args& a) {
    a.require(1);
    return ulng(a.ref(0));
  });
  t.method(u"Do_execRE", [](SplitWord&, Args& a) {
    a.require(3);
    return execRE(a[0], a[1], a.ref(2));
  });
  t.method(u"Do_DeCodeFilter", [](SplitWord&, Args& a) {
    a.require(2);
    return deCodeFilter(a.ref(0), a[1]);
  });
  t.method(u"Do_DeCodeFilterA", [](SplitWord&, Args& a) {
    a.require(2);
    return deCodeFilterList(a.ref(0), a[1]);
  });
  return t;
}

}  // namespace

Variant SplitWord::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const Table table = buildTable();
  return table.invoke(*this, name, kind, args);
}

}  // namespace vaxor::segment
