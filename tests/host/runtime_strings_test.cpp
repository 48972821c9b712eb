/*
 * Checks the script runtime's string functions against tables of cases. Each function takes UTF-16
 * text and counts positions from 1. An argument out of range raises a script error, and
 * errorNumber turns it into a number the test can compare. The Variant overloads at the end show
 * that Null passes through the cutting and case functions, while Replace rejects it.
 */
#include <string>
#include <vector>

#include "host/runtime.h"
#include "tests/host/runtime_testing.h"

namespace vaxor::rt {
namespace {

using testing::errorNumber;
using testing::show;

// Positions and lengths count UTF-16 units, so each CJK character is one unit and Left(u"中文abc",
// 2) stops before "abc". A length past the end is clipped, not rejected. A negative length, or a
// start below 1, raises InvalidCall.
TEST(RuntimeStrings, CuttingCountsUtf16UnitsFromOne) {
  EXPECT_EQ(Left(u"中文abc", 2), u"中文");
  EXPECT_EQ(Left(u"abc", 0), u"");
  EXPECT_EQ(Left(u"abc", 10), u"abc");
  EXPECT_EQ(Right(u"abc", 2), u"bc");
  EXPECT_EQ(Right(u"abc", 10), u"abc");
  EXPECT_EQ(Mid(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(Mid(u"abcdef", 5, 10), u"ef");
  EXPECT_EQ(Mid(u"abcdef", 3), u"cdef");
  // A start one past the end, or far past it, gives empty text rather than an error.
  EXPECT_EQ(Mid(u"abc", 4), u"");
  EXPECT_EQ(Mid(u"abc", 99, 1), u"");
  EXPECT_EQ(Mid(u"abc", 1, 0), u"");
  EXPECT_EQ(Len(u"中文"), 2);

  EXPECT_EQ(errorNumber([] { Left(u"abc", -1); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { Right(u"abc", -1); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { Mid(u"abc", 0); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { Mid(u"abc", 0, 1); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { Mid(u"abc", 1, -1); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { Space(-1); }), err::InvalidCall);
}

TEST(RuntimeStrings, InStr) {
  struct Case {
    int32_t start;
    std::u16string_view s, find;
    bool textCompare;
    int32_t expected;
  };
  // Each row is start, text, search text, case-insensitive flag and the expected 1-based position,
  // where 0 means not found. An empty search matches at start itself while start is at most the
  // length plus one: on "abc", start 4 gives 4 and start 5 gives 0. Overlapping matches count, so
  // "aa" in "aaa" from 2 gives 2.
  const Case cases[] = {
      {1, u"abcabc", u"bc", false, 2}, {3, u"abcabc", u"bc", false, 5},
      {6, u"abcabc", u"bc", false, 0}, {1, u"abc", u"x", false, 0},
      {1, u"abc", u"abcd", false, 0},  {1, u"", u"a", false, 0},
      {1, u"ABC", u"b", false, 0},     {1, u"ABC", u"b", true, 2},
      {1, u"xÄy", u"ä", true, 2},      {2, u"abc", u"", false, 2},
      {4, u"abc", u"", false, 4},      {5, u"abc", u"", false, 0},
      {1, u"", u"", false, 1},         {10, u"abc", u"c", false, 0},
      {1, u"aaa", u"aa", false, 1},    {2, u"aaa", u"aa", false, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStr(c.start, c.s, c.find, c.textCompare), c.expected)
        << c.start << " " << show(c.s) << " " << show(c.find);
  }
  // Without a start the search begins at unit 1, so "标题" is found at 3.
  EXPECT_EQ(InStr(u"文章标题", u"标题"), 3);
  EXPECT_EQ(errorNumber([] { InStr(0, u"abc", u"a"); }), err::InvalidCall);
}

TEST(RuntimeStrings, InStrRev) {
  struct Case {
    std::u16string_view s, find;
    int32_t start;
    bool textCompare;
    int32_t expected;
  };
  // A start of -1 means the end of the text, and a match counts only if it ends at or before
  // start. So "bc" in "abcabc" with start 5 gives 2, because the match at 5 would reach unit 6. A
  // start past the length gives 0. An empty search returns start, or the length when start is -1.
  const Case cases[] = {
      {u"XXpXXpXXPXXP", u"P", 10, false, 9},
      {u"XXpXXpXXPXXP", u"P", -1, true, 12},
      {u"XXpXXpXXPXXP", u"P", 8, false, 0},
      {u"a/b/c", u"/", -1, false, 4},
      {u"abcabc", u"bc", 5, false, 2},
      {u"abcabc", u"bc", 6, false, 5},
      {u"abc", u"c", 4, false, 0},
      {u"abc", u"", -1, false, 3},
      {u"abc", u"", 2, false, 2},
      {u"", u"a", -1, false, 0},
      {u"abc", u"abcd", -1, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InStrRev(c.s, c.find, c.start, c.textCompare), c.expected)
        << show(c.s) << " " << show(c.find) << " " << c.start;
  }
  // Of the starts below 1, only -1 is accepted.
  EXPECT_EQ(errorNumber([] { InStrRev(u"abc", u"a", 0); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { InStrRev(u"abc", u"a", -2); }), err::InvalidCall);
}

TEST(RuntimeStrings, ReplaceIsOnePass) {
  struct Case {
    std::u16string_view s, find, with;
    int32_t start, count;
    bool textCompare;
    std::u16string_view expected;
  };
  // Replace scans once and never searches the inserted text again: "a" to "aa" on "aaa" gives six
  // a's. The result begins at start, so a start past the end gives empty text. An empty search, or
  // a count of 0, returns the text from start unchanged. A count of -1 replaces every match.
  const Case cases[] = {
      {u"aaa", u"a", u"aa", 1, -1, false, u"aaaaaa"},
      {u"a,b,,c", u",", u"", 1, -1, false, u"abc"},
      {u"abab", u"ab", u"x", 1, 1, false, u"xab"},
      {u"abab", u"ab", u"x", 2, -1, false, u"bx"},  // the text before `start` is dropped
      {u"abab", u"ab", u"x", 5, -1, false, u""},
      {u"abab", u"", u"x", 2, -1, false, u"bab"},
      {u"abab", u"ab", u"x", 1, 0, false, u"abab"},
      {u"", u"a", u"b", 1, -1, false, u""},
      {u"aXa", u"x", u"-", 1, -1, false, u"aXa"},
      {u"aXa", u"x", u"-", 1, -1, true, u"a-a"},
      {u"<BR><br>", u"<br>", u"\n", 1, -1, true, u"\n\n"},
      {u"{$A}{$A}", u"{$A}", u"{$A}{$A}", 1, -1, false, u"{$A}{$A}{$A}{$A}"},
      {u"标题：标题", u"标题", u"题", 1, -1, false, u"题：题"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(Replace(c.s, c.find, c.with, c.start, c.count, c.textCompare)), show(c.expected))
        << show(c.s) << " " << show(c.find) << " " << c.start << " " << c.count;
  }
  EXPECT_EQ(errorNumber([] { Replace(u"a", u"a", u"b", 0); }), err::InvalidCall);
  // Count must be at least -1.
  EXPECT_EQ(errorNumber([] { Replace(u"a", u"a", u"b", 1, -2); }), err::InvalidCall);
}

TEST(RuntimeStrings, SplitAndJoin) {
  using Parts = std::vector<std::u16string>;
  struct Case {
    std::u16string_view s, delimiter;
    int32_t count;
    bool textCompare;
    Parts expected;
  };
  // Empty input splits to no parts, while a lone delimiter gives two empty parts. A count caps the
  // number of parts, and the last part holds the rest of the text. Count 0 gives no parts, and an
  // empty delimiter keeps the whole text as one part.
  const Case cases[] = {
      {u"", u",", -1, false, {}},
      {u"a", u",", -1, false, {u"a"}},
      {u"a,b,,c", u",", -1, false, {u"a", u"b", u"", u"c"}},
      {u",", u",", -1, false, {u"", u""}},
      {u"a|$b|$c", u"|$", -1, false, {u"a", u"b", u"c"}},
      {u"a,b,c", u",", 2, false, {u"a", u"b,c"}},
      {u"a,b,c", u",", 1, false, {u"a,b,c"}},
      {u"a,b,c", u",", 0, false, {}},
      {u"a,b", u"", -1, false, {u"a,b"}},
      {u"aXbxc", u"x", -1, false, {u"aXb", u"c"}},
      {u"aXbxc", u"x", -1, true, {u"a", u"b", u"c"}},
      {u"a b", u" ", -1, false, {u"a", u"b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.s, c.delimiter, c.count, c.textCompare), c.expected) << show(c.s);
  }
  // Without a delimiter, Split cuts on a single space.
  EXPECT_EQ(Split(u"x y"), (Parts{u"x", u"y"}));
  EXPECT_EQ(errorNumber([] { Split(u"a", u",", -2); }), err::InvalidCall);

  const Parts parts{u"a", u"", u"c"};
  EXPECT_EQ(Join(parts, u","), u"a,,c");
  // Join without a delimiter puts a space between parts, so the empty middle part leaves two
  // spaces.
  EXPECT_EQ(Join(parts), u"a  c");
  EXPECT_EQ(Join({}, u","), u"");
  EXPECT_EQ(Join(Split(u"1,2,3", u","), u","), u"1,2,3");
}

TEST(RuntimeStrings, TrimRemovesBlanksOnly) {
  EXPECT_EQ(Trim(u"  a b  "), u"a b");
  EXPECT_EQ(LTrim(u"  a "), u"a ");
  EXPECT_EQ(RTrim(u"  a "), u"  a");
  // Only the plain space U+0020 is trimmed, so tab, CR and LF stay.
  EXPECT_EQ(Trim(u"\ta\r\n"), u"\ta\r\n");
  EXPECT_EQ(Trim(u"\u3000a\u3000"), u"\u3000a\u3000");  // the ideographic space stays
  EXPECT_EQ(Trim(u"   "), u"");
  EXPECT_EQ(LTrim(u"   "), u"");
  EXPECT_EQ(RTrim(u""), u"");
  EXPECT_EQ(Space(3), u"   ");
}

TEST(RuntimeStrings, LetterCase) {
  // Case mapping covers Latin-1, Greek and fullwidth letters and leaves CJK text as it is.
  EXPECT_EQ(LCase(u"AbC中文ÄΩＡ"), u"abc中文äωａ");
  EXPECT_EQ(UCase(u"abc中文äωａ"), u"ABC中文ÄΩＡ");
  EXPECT_EQ(UCase(u"\xD83D\xDE00x"), u"\xD83D\xDE00X");  // surrogates stay
}

TEST(RuntimeStrings, CharacterCodes) {
  EXPECT_EQ(Chr(65), u"A");
  // Chr and Asc go through a double-byte code page. A code above 0xFF is a lead byte and a trail
  // byte, and Asc returns it as a signed 16-bit value. So 0xB0A1 = 45217 comes back as 45217 -
  // 65536 = -20319, and Chr accepts either form.
  EXPECT_EQ(Chr(0xB0A1), u"啊");
  EXPECT_EQ(Chr(-20319), u"啊");
  EXPECT_EQ(Chr(0x80), u"€");
  EXPECT_EQ(Asc(u"A"), 65);
  EXPECT_EQ(Asc(u"啊"), -20319);
  EXPECT_EQ(Asc(u"Abc"), 65);
  EXPECT_EQ(Asc(u"·"), static_cast<int16_t>(0xA1A4));
  EXPECT_EQ(Asc(u"€"), 0x80);
  EXPECT_EQ(Asc(u"\uAC00"), u'?');  // not in the code page
  EXPECT_EQ(Chr(Asc(u"中")), u"中");
  EXPECT_EQ(ChrW(0x4E2D), u"中");
  // ChrW and AscW work on UTF-16 units with the same signed view. ChrW(-1) is U+FFFF, and AscW of
  // a unit above 0x7FFF is that unit minus 0x10000.
  EXPECT_EQ(ChrW(-1), u"\uFFFF");
  EXPECT_EQ(AscW(u"中"), 0x4E2D);
  EXPECT_EQ(AscW(u"\u963F"), 0x963F - 0x10000);
  EXPECT_EQ(AscW(ChrW(65535)), -1);

  // Both functions accept -32768 to 65535, and one step beyond either end raises InvalidCall.
  for (int32_t bad : {-32769, 65536}) {
    EXPECT_EQ(errorNumber([=] { Chr(bad); }), err::InvalidCall) << bad;
    EXPECT_EQ(errorNumber([=] { ChrW(bad); }), err::InvalidCall) << bad;
  }
  EXPECT_EQ(errorNumber([] { Chr(0x81); }), err::InvalidCall);  // a lone lead byte
  // 0x41 is not a lead byte, so this two-byte code has no character.
  EXPECT_EQ(errorNumber([] { Chr(0x4141); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { Asc(u""); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { AscW(u""); }), err::InvalidCall);
}

TEST(RuntimeStrings, Hex) {
  EXPECT_EQ(Hex(0), u"0");
  EXPECT_EQ(Hex(255), u"FF");
  // Hex prints the 32-bit two's-complement form: -1 gives eight F's and -2147483648 gives
  // 80000000. 2147483648 does not fit in 32 bits, so it raises Overflow.
  EXPECT_EQ(Hex(-1), u"FFFFFFFF");
  EXPECT_EQ(Hex(-2147483648LL), u"80000000");
  EXPECT_EQ(Hex(2147483647), u"7FFFFFFF");
  EXPECT_EQ(errorNumber([] { Hex(2147483648LL); }), err::Overflow);
}

TEST(RuntimeStrings, VariantFormsPassNullThroughAndConvertTheRest) {
  const Variant null{Null{}};
  for (const Variant& result : {Len(null), Left(null, 1), Right(null, 1), Mid(null, 1),
                                Mid(null, 1, 1), Trim(null), LCase(null), UCase(null)}) {
    EXPECT_TRUE(result.isNull());
  }
  // Values of other types become text first. Len(12345) is 5, Empty is the empty text, a double
  // prints with a dot, and booleans print as lowercase true and false.
  EXPECT_TRUE(Len(Variant(12345)).sameAs(Variant(5)));
  EXPECT_TRUE(Len(Variant()).sameAs(Variant(0)));
  EXPECT_TRUE(Left(Variant(Date{39571}), 4).sameAs(Variant(u"2008")));
  EXPECT_TRUE(Mid(Variant(u"abc"), 2).sameAs(Variant(u"bc")));
  EXPECT_TRUE(Mid(Variant(1.5), 2, 1).sameAs(Variant(u".")));
  EXPECT_TRUE(Right(Variant(true), 3).sameAs(Variant(u"rue")));
  EXPECT_TRUE(Trim(Variant()).sameAs(Variant(u"")));
  EXPECT_TRUE(UCase(Variant(u"a")).sameAs(Variant(u"A")));
  EXPECT_TRUE(LCase(Variant(false)).sameAs(Variant(u"false")));
  EXPECT_EQ(errorNumber([] { Left(Variant(u"a"), -1); }), err::InvalidCall);

  EXPECT_TRUE(Replace(Variant(u"a-b"), Variant(u"-"), Variant(1)).sameAs(Variant(u"a1b")));
  // Replace converts every argument to text. The number 0 finds the zeros of "2008" and Empty
  // replaces them with nothing, giving "28". A Null in any position raises InvalidUseOfNull
  // instead of passing through.
  EXPECT_TRUE(Replace(Variant(2008), Variant(0), Variant()).sameAs(Variant(u"28")));
  EXPECT_EQ(errorNumber([&] { Replace(null, Variant(u"a"), Variant(u"b")); }),
            err::InvalidUseOfNull);
  EXPECT_EQ(errorNumber([&] { Replace(Variant(u"a"), null, Variant(u"b")); }),
            err::InvalidUseOfNull);
  EXPECT_EQ(errorNumber([&] { Replace(Variant(u"a"), Variant(u"a"), null); }),
            err::InvalidUseOfNull);
}

}  // namespace
}  // namespace vaxor::rt
