// Cutting and measuring titles by display width, through the component as pages call it.

#include <gtest/gtest.h>

#include "frame/text_helpers.h"
#include "host/encoding.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;

class TextCutting : public ::testing::Test {
 protected:
  // The failure fragments the calls wrote, and then forgets them.
  std::u16string response() { return site.takeResponse(); }
  SiteFixture site;
};

// str, strlen and strout are the arguments in call order.
struct CutCase {
  Variant str, strlen, strout;
  std::u16string_view expected;
  Variant writtenBack;  // what the caller's `str` holds afterwards
};

TEST_F(TextCutting, GotTopicCutsBeforeTheWidthIsReachedAndEncodes) {
  // A text as wide as the limit or wider is cut, keeping the limit minus the suffix width. For
  // example, 10 - 3 = 7 keeps "abcdefg". "abcdefg" (7) stays whole with no suffix. "abc" at 3
  // keeps nothing but the suffix. 10.9 acts as 10, because at 11 the ten letters would stay whole.
  // The written-back text is decoded except for &amp;, and the output is encoded without touching
  // &.
  const CutCase cases[] = {
      {Variant(u"abcdefghij"), Variant(10), Variant(u"..."), u"abcdefg...", Variant(u"abcdefghij")},
      {Variant(u"abcdefg"), Variant(10), Variant(u"..."), u"abcdefg", Variant(u"abcdefg")},
      {Variant(u"中文标题测试"), Variant(10), Variant(u"..."), u"中文标...",
       Variant(u"中文标题测试")},
      {Variant(u"abc"), Variant(3), Variant(u"..."), u"...", Variant(u"abc")},
      {Variant(u"abc"), Variant(2), Variant(u" >"), u"&nbsp;&gt;", Variant(u"abc")},
      {Variant(u"a b"), Variant(10), Variant(u""), u"a&nbsp;b", Variant(u"a b")},
      {Variant(u"&lt;b&gt;"), Variant(3), Variant(u""), u"&lt;b&gt;", Variant(u"<b>")},
      {Variant(u"&lt;b&gt;"), Variant(2), Variant(u""), u"&lt;b", Variant(u"<b>")},
      {Variant(u"a&amp;b&quot;&nbsp;"), Variant(20), Variant(u""), u"a&amp;b&quot;&nbsp;",
       Variant(u"a&amp;b\" ")},
      // "·" and "—" are two bytes in code page 936, so is the traditional "們"; "€" is one.
      {Variant(u"··ab"), Variant(4), Variant(u""), u"··", Variant(u"··ab")},
      {Variant(u"—們x"), Variant(5), Variant(u""), u"—們x", Variant(u"—們x")},
      {Variant(u"€€€€€"), Variant(4), Variant(u""), u"€€€€", Variant(u"€€€€€")},
      {Variant(u"abcdefghij"), Variant(u"10"), Variant(u"..."), u"abcdefg...",
       Variant(u"abcdefghij")},
      {Variant(u"abcdefghij"), Variant(10.9), Variant(u"..."), u"abcdefg...",
       Variant(u"abcdefghij")},
      {Variant(12345), Variant(4), Variant(u""), u"1234", Variant(u"12345")},
      {Variant(u"a b"), Variant(Null{}), Variant(u"..."), u"a&nbsp;b", Variant(u"a b")},
      {Variant(u""), Variant(10), Variant(u"..."), u"", Variant(u"")},
      {Variant(), Variant(10), Variant(u"..."), u"", Variant()},
      {Variant(Null{}), Variant(10), Variant(u"..."), u"", Variant(Null{})},
  };
  for (const CutCase& c : cases) {
    std::vector<Variant> args{c.str, c.strlen, c.strout};
    const Variant result = site.call(u"Zolf_gotTopic", args);
    EXPECT_EQ(result.str(), c.expected) << test::u8(c.str) << " / " << test::u8(c.strlen);
    EXPECT_TRUE(args[0].sameAs(c.writtenBack)) << test::u8(c.str) << ": " << test::u8(args[0]);
  }
  EXPECT_EQ(response(), u"");
}

TEST_F(TextCutting, TheHotPathGivesWhatTheMethodGives) {
  // The decoded text is 15 wide, so it is cut to 9 - 2 = 7 columns: a quote, two 2-wide
  // characters, a quote and the space (1+4+1+1).
  EXPECT_EQ(frame::gotTopic(u"abcdefghij", 10, u"..."), u"abcdefg...");
  EXPECT_EQ(frame::gotTopic(u"&quot;中文&quot; 标题测试", 9, u".."), u"&quot;中文&quot;&nbsp;..");
  EXPECT_EQ(frame::gotTopic(u"", 10, u"..."), u"");
}

// The walk's widths are those of the code page for every code unit.
TEST(TextWidths, TheWalkMeasuresEveryCharacterAsTheCodePageDoes) {
  // All 65536 code units are checked one by one. At width 1 the cut is 0 exactly for double-width
  // units. Two copies at width 2 break after each copy exactly for double-width units.
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::u16string c(1, static_cast<char16_t>(unit));
    const std::size_t cut = frame::cutPosition(c, 1);
    ASSERT_EQ(cut == 0, charWidth(c[0]) == 2) << unit;
    ASSERT_EQ(frame::wrapTitleLines(c + c, 2) ==
                  frame::encodeTitleEntities(c) + u"\r" + frame::encodeTitleEntities(c) + u"\r",
              charWidth(c[0]) == 2)
        << unit;
  }
}

TEST_F(TextCutting, GotTopicReportsAWidthThatIsNoNumber) {
  // The text is decoded and written back before the width fails, so args[0] changes even though
  // the result is Empty.
  std::vector<Variant> args{Variant(u"a&lt;b"), Variant(u"wide"), Variant(u"...")};
  EXPECT_TRUE(site.call(u"Zolf_gotTopic", args).isEmpty());
  EXPECT_EQ(args[0].str(), u"a<b");
  EXPECT_TRUE(response().ends_with(u" Routine : zolcode.zolf_gottopic"));
}

TEST_F(TextCutting, GotSummaryCutsWithoutDecodingOrEncoding) {
  // gotSummary's arguments are temporaries, so writtenBack is not checked here. Entities and
  // spaces pass through as given.
  const CutCase cases[] = {
      {Variant(u"abcdefghij"), Variant(10), Variant(u"..."), u"abcdefg...", Variant()},
      {Variant(u"a b&lt;c"), Variant(20), Variant(u"..."), u"a b&lt;c", Variant()},
      {Variant(u"中文标题测试"), Variant(7), Variant(u"…"), u"中文标…", Variant()},
      {Variant(u""), Variant(10), Variant(u"..."), u"", Variant()},
      {Variant(), Variant(10), Variant(u"..."), u"", Variant()},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(site.call(u"Zolf_gotSummary", {c.str, c.strlen, c.strout}).str(), c.expected)
        << test::u8(c.str);
  }
  EXPECT_EQ(response(), u"");
  // Only an empty text short-cuts: Null fails in the walk.
  EXPECT_TRUE(
      site.call(u"Zolf_gotSummary", {Variant(Null{}), Variant(10), Variant(u"")}).isEmpty());
  EXPECT_TRUE(response().ends_with(u" Routine : zolcode.zolf_gotsummary"));
}

TEST_F(TextCutting, GotTopicVaxorWrapsAtExactMultiplesOfTheWidth) {
  // A "\r" goes in whenever the running width lands exactly on a multiple of the width, even at
  // the end, as in "abcd\r". For "中a文字" at 2, the width runs 2, 3, 5, 7, so only the first
  // character is followed by a break.
  const CutCase cases[] = {
      {Variant(u"abcdefghij"), Variant(4), Variant(), u"abcd\refgh\rij", Variant(u"abcdefghij")},
      {Variant(u"abcd"), Variant(4), Variant(), u"abcd\r", Variant(u"abcd")},
      {Variant(u"a&lt;c"), Variant(4), Variant(), u"a<c", Variant(u"a<c")},
      {Variant(u"a b<c"), Variant(2), Variant(), u"a&nbsp;\rb&lt;\rc", Variant(u"a b<c")},
      // The width steps over 4 at the second Chinese character and never meets a multiple.
      {Variant(u"中a文字"), Variant(4), Variant(), u"中a文字", Variant(u"中a文字")},
      {Variant(u"中a文字"), Variant(2), Variant(), u"中\ra文字", Variant(u"中a文字")},
      {Variant(Null{}), Variant(4), Variant(), u"", Variant(Null{})},
      {Variant(u""), Variant(0), Variant(), u"", Variant(u"")},
  };
  for (const CutCase& c : cases) {
    std::vector<Variant> args{c.str, c.strlen};
    EXPECT_EQ(site.call(u"Zolf_GotTopic_vaxor", args).str(), c.expected) << test::u8(c.str);
    EXPECT_TRUE(args[0].sameAs(c.writtenBack)) << test::u8(args[0]);
  }
  EXPECT_EQ(response(), u"");
}

TEST_F(TextCutting, GotTopicVaxorWithWidthZeroReportsADivisionByZero) {
  // A non-empty text with width 0 divides by zero. The argument is already decoded, and one report
  // and one event are written.
  std::vector<Variant> args{Variant(u"a&gt;b"), Variant(0)};
  const Variant result = site.call(u"Zolf_GotTopic_vaxor", args);
  EXPECT_EQ(result.str(), u"");
  EXPECT_EQ(args[0].str(), u"a>b");
  const std::u16string fragment = response();
  EXPECT_TRUE(fragment.starts_with(u" Error Division by zero LINE")) << test::u8(fragment);
  EXPECT_TRUE(fragment.ends_with(u" Routine : zolcode.zolf_gottopic_vaxor")) << test::u8(fragment);
  ASSERT_EQ(site.page().events().size(), 1u);
  const std::u16string& entry = site.page().events()[0].text;
  EXPECT_TRUE(entry.starts_with(u"vaxor11 Division by zero LINE #")) << test::u8(entry);
  EXPECT_TRUE(entry.ends_with(u" Routine : zolcode.zolf_gottopic_vaxor")) << test::u8(entry);
}

TEST_F(TextCutting, StrLengthCountsDoubleWidthCharactersTwice) {
  // Double-width characters count 2. For example, "·—們€" is 2+2+2+1 = 7. A number counts its
  // digits, Null gives Empty, and the non-BMP character counts 2.
  struct {
    Variant str;
    Variant width;
  } cases[] = {
      {Variant(u"中文ab"), Variant(6)},     {Variant(u"·—們€"), Variant(7)},
      {Variant(u""), Variant(0)},           {Variant(), Variant(0)},
      {Variant(12345), Variant(5)},         {Variant(Null{}), Variant()},
      {Variant(u"\U0001F600"), Variant(2)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(site.call(u"Zolf_StrLength", {c.str}).sameAs(c.width)) << test::u8(c.str);
  }
  EXPECT_EQ(response(), u"");
  EXPECT_TRUE(site.page().events().empty());
}

}  // namespace
}  // namespace vaxor
