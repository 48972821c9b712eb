// Keyword index text, its sort, the pattern and string helpers and the filter copies of
// SplitWord, called by name as pages call them.

#include <gtest/gtest.h>

#include "tests/segment/split_word_fixture.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using SplitWordHelpers = SplitWordFixture;

std::vector<std::string> texts(const Variant& array) {
  std::vector<std::string> out;
  for (const Variant& v : array.array().items) out.push_back(v.isEmpty() ? "<empty>" : u8(v));
  return out;
}

using Strings = std::vector<std::string>;

// GetIndexText writes back through its argument vector: after the call, args[2] holds the words
// and args[3] their counts, slot for slot. 中国 appears twice, so it leads, and the &nbsp; piece is
// not among the words.
TEST_F(SplitWordHelpers, GetIndexTextCountsSortsAndFillsTheArrays) {
  std::vector<Variant> args{Variant(u" 中国 人民 中国 &nbsp; a"), Variant(0), Variant(), Variant(),
                            Variant(0), Variant(0)};
  // The partition scheme puts a before 人民.
  EXPECT_EQ(u8(call(u"GetIndexText", args)), "中国 a 人民 ");
  EXPECT_EQ(texts(args[2]), (Strings{"中国", "a", "人民"}));
  EXPECT_EQ(texts(args[3]), (Strings{"2", "1", "1"}));

  // With 1 in the second argument the result is the first word followed by a comma, while both
  // arrays keep three slots and leave the last two empty.
  args[1] = Variant(1);
  EXPECT_EQ(u8(call(u"GetIndexText", args)), "中国,");
  EXPECT_EQ(texts(args[2]), (Strings{"中国", "<empty>", "<empty>"}));
  EXPECT_EQ(texts(args[3]), (Strings{"2", "<empty>", "<empty>"}));
}

TEST_F(SplitWordHelpers, GetIndexTextModesChooseTheWords) {
  // 电脑 is absent from mode -2, so it is not a dictionary word here. The run of 256 copies of 长 is
  // dropped in every mode.
  const std::u16string words = u" 中国 人民 电脑 a 中国 " + std::u16string(256, u'长');
  struct Mode {
    int32_t mode;
    std::string expected;
  } modes[] = {
      {-1, "a "},                     // starts with a single-byte character
      {-2, "中国 人民 "},             // dictionary words
      {-3, "中国 a 人民 "},
      {0, "中国 a 电脑 人民 "},       // every word; the 256-character one is too long
  };
  for (const Mode& m : modes) {
    std::vector<Variant> args{Variant(words), Variant(0), Variant(), Variant(), Variant(m.mode),
                              Variant(0)};
    EXPECT_EQ(u8(call(u"GetIndexText", args)), m.expected) << m.mode;
  }
  // A text of blanks gives an empty result and leaves the words array untouched.
  std::vector<Variant> none{Variant(u"  "), Variant(0), Variant(), Variant(), Variant(0), Variant(0)};
  EXPECT_EQ(u8(call(u"GetIndexText", none)), "");
  EXPECT_TRUE(none[2].isEmpty());
}

TEST_F(SplitWordHelpers, QuickSortSortsDescendingAndMovesTheSecondArray) {
  // The arguments are the keys, the array moved along with them, and the low and high slots. The
  // pivot is key 3 at slot 1, and the first swap trades slots 0 and 3, so d ends up ahead of b:
  // the sort is not stable.
  std::vector<Variant> args{Variant(Array::vector({Variant(1), Variant(3), Variant(2), Variant(3)})),
                            Variant(Array::vector({Variant(u"a"), Variant(u"b"), Variant(u"c"),
                                                   Variant(u"d")})),
                            Variant(0), Variant(3)};
  call(u"QuickSort", args);
  EXPECT_EQ(texts(args[0]), (Strings{"3", "3", "2", "1"}));
  EXPECT_EQ(texts(args[1]), (Strings{"d", "b", "c", "a"}));
  // A first argument that is not an array is tolerated.
  std::vector<Variant> notArray{Variant(u"x"), Variant(), Variant(0), Variant(1)};
  EXPECT_NO_THROW(call(u"QuickSort", notArray));
}

TEST_F(SplitWordHelpers, PatternHelpers) {
  struct Match {
    std::u16string_view pattern, text;
    bool expected;
  } matches[] = {
      {u"ABC", u"xabcx", true},          // letter case ignored
      {u"b$", u"ab\ncd", false},         // $ is the end of the text, not of a line
      {u"d$", u"ab\ncd", true},
      {u"^c", u"ab\ncd", false},
      {u"[a-zA-Z0-9]", u"中文", false},
  };
  // preg_match and ereg are held to the same answers: case ignored, with ^ and $ anchoring the
  // whole text rather than each line.
  for (const Match& m : matches) {
    EXPECT_EQ(rt::CBool(call(u"preg_match", {Variant(m.pattern), Variant(m.text)})), m.expected)
        << u8(m.pattern);
    EXPECT_EQ(rt::CBool(call(u"ereg", {Variant(m.pattern), Variant(m.text)})), m.expected);
  }
  // $& inserts the whole match. Only the final b matches B$, because $ anchors the text's end and
  // case is ignored.
  EXPECT_EQ(u8(call(u"preg_replace", {Variant(u"B$"), Variant(u"[$&]"), Variant(u"ab\nab")})),
            "ab\na[b]");
  // Every match is replaced, and case is ignored, so both A and a become -.
  EXPECT_EQ(u8(call(u"preg_replace", {Variant(u"a"), Variant(u"-"), Variant(u"AbA")})), "-b-");
  EXPECT_TRUE(rt::CBool(call(u"gfCheck", {Variant(u"user-name_1")})));
  EXPECT_FALSE(rt::CBool(call(u"gfCheck", {Variant(u"a.b#c")})));
  EXPECT_FALSE(rt::CBool(call(u"gfCheck", {Variant(u"a\\b&c-d:/%@")})));
  EXPECT_TRUE(rt::CBool(call(u"gfCheck", {Variant(u"中")})));
}

TEST_F(SplitWordHelpers, StringHelpersWriteBackWhereTheySay) {
  std::vector<Variant> quoted{Variant(u"it's \"x\"")};
  // addslashes doubles both quote kinds and also rewrites its argument. SQLSafeStr gives the same
  // text but leaves the argument alone, and turns Null into an empty string.
  EXPECT_EQ(u8(call(u"addslashes", quoted)), "it''s \"\"x\"\"");
  EXPECT_EQ(u8(quoted[0]), "it''s \"\"x\"\"");
  std::vector<Variant> safe{Variant(u"it's \"x\"")};
  EXPECT_EQ(u8(call(u"SQLSafeStr", safe)), "it''s \"\"x\"\"");
  EXPECT_EQ(u8(safe[0]), "it's \"x\"");
  EXPECT_EQ(u8(call(u"SQLSafeStr", {Variant(Null{})})), "");
  std::vector<Variant> code{Variant(-20319)};
  // A negative code gets 65536 added, written back too: -20319 + 65536 = 45217. Non-negative codes
  // pass unchanged.
  EXPECT_EQ(rt::CLng(call(u"ulng", code)), 45217);
  EXPECT_EQ(rt::CLng(code[0]), 45217);
  EXPECT_EQ(rt::CLng(call(u"ulng", {Variant(5)})), 5);
}

TEST_F(SplitWordHelpers, FilterCopiesEscapeAStrayLessThanAndWriteBack) {
  std::vector<Variant> html{Variant(u"<b>a</b> < c"), Variant(u"all")};
  // The all filter strips tags, turns the leftover < into &lt; and writes the result back into the
  // first argument.
  EXPECT_EQ(u8(call(u"Do_DeCodeFilter", html)), "a &lt; c");
  EXPECT_EQ(u8(html[0]), "a &lt; c");
  std::vector<Variant> list{Variant(u"<b>a</b><script>x</script> <"), Variant(u" script , ALL")};
  // The list may carry blanks and mixed case. The script filter removes x along with its tags.
  EXPECT_EQ(u8(call(u"Do_DeCodeFilterA", list)), "a &lt;");
  EXPECT_EQ(u8(list[0]), "a &lt;");
  std::vector<Variant> nullList{Variant(u"<b>a</b>"), Variant(Null{})};
  // A Null list returns empty and leaves the text as it was. An unknown name leaves the markup
  // untouched.
  EXPECT_TRUE(call(u"Do_DeCodeFilterA", nullList).isEmpty());
  EXPECT_EQ(u8(nullList[0]), "<b>a</b>");
  std::vector<Variant> unknown{Variant(u"<b>a</b>"), Variant(u"NOPE")};
  EXPECT_EQ(u8(call(u"Do_DeCodeFilter", unknown)), "<b>a</b>");
  std::vector<Variant> re{Variant(u"(\\d)"), Variant(u"<$1>"), Variant(u"a1b2")};
  // $1 takes the group, every match is replaced, and the result is written back into the third
  // argument.
  EXPECT_EQ(u8(call(u"Do_execRE", re)), "a<1>b<2>");
  EXPECT_EQ(u8(re[2]), "a<1>b<2>");
}

}  // namespace
}  // namespace vaxor::test
