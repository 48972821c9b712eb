// The extraction primitives, case by case, including the places where the two guide cuts,
// the wildcard keys and the link rules behave differently from what one might guess.

#include <gtest/gtest.h>

#include "collector/fetched_text.h"
#include "collector/markers.h"
#include "collector/wildcards.h"
#include "host/script_error.h"
#include "tests/support/text.h"

namespace vaxor::collector {
namespace {

using test::u8;

const std::u16string kNotFound(kNothingFound);
const std::u16string kNotSet(kNoMarkersSet);

TEST(GuideCuts, RegionsAndMessages) {
  struct Case {
    std::u16string_view html, begin, end, range, filter;
  } cases[] = {
      {u"xx<ul>a</ul>", u"<ul>", u"</ul>", u"a", u"a\r\n"},
      {u"xx<ul>a", u"<ul>", u"</ul>", kNotFound, kNotFound},
      {u"a</ul>", u"<ul>", u"</ul>", kNotFound, kNotFound},
      {u"xx<ul>a</ul>", u"", u"</ul>", kNotSet, kNotSet},
      {u"xx<ul>a</ul>", u"<ul>", u"", kNotSet, kNotSet},
      // Every begin marker inside the region goes.
      {u"<li>x<li>y</ul>", u"<li>", u"</ul>", u"xy", u"xy\r\n"},
      {u"<b>1</b><b>2</b>x<b>3</b>", u"<b>", u"</b>", u"1", u"1\r\n2\r\n3\r\n"},
      // The end marker is looked for one character after the begin marker's start by the one,
      // after the whole begin marker by the other.
      {u"<ab", u"<a", u"a", u"<", kNotFound},
      {u"<aXa", u"<a", u"a", u"<", u"X\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(guideListRange(c.html, c.begin, c.end)), u8(c.range)) << u8(c.html);
    EXPECT_EQ(u8(guideFilter(c.html, c.begin, c.end)), u8(c.filter)) << u8(c.html);
  }
}

TEST(RemoveBlock, FromTheFirstStartThroughTheFirstEnd) {
  struct Case {
    std::u16string_view str1, str2, content, expected;
  } cases[] = {
      {u"<!--", u"-->", u"a<!--x-->b<!--y-->c", u"ab<!--y-->c"},
      {u"<b>", u"</i>", u"</i><b>", u"</i><b>"},    // the end before the start: unchanged
      {u"<x>", u"-->", u"abc-->d", u"d"},           // no start: from the beginning
      {u"<x>", u"-->", u"abc", u"abc"},             // no end: unchanged
      {u"[", u"]", u"a[b]", u"a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(removeBlock(c.str1, c.str2, c.content)), u8(c.expected)) << u8(c.content);
  }
}

TEST(ExpressionSafe, TwelveCharactersGetABackslash) {
  EXPECT_EQ(u8(expressionSafe(u".?\\")), u8(u"\\.\\?\\\\"));
  EXPECT_EQ(u8(expressionSafe(u"a$(b)*+[^{|")), u8(u"a\\$\\(b\\)\\*\\+\\[\\^\\{\\|"));
  EXPECT_EQ(u8(expressionSafe(u"]}-/<a href=\"x\">")), u8(u"]}-/<a href=\"x\">"));
}

TEST(AbsoluteLink, RulesInOrder) {
  const std::u16string head = u"http://www.x.com";
  const std::u16string folder = u"/news/2007/";
  struct Case {
    std::u16string_view link, expected;
  } cases[] = {
      {u"http://y.com/a", u"http://y.com/a"},
      {u"/a.html", u"http://www.x.com/a.html"},
      {u"../a.html", u"http://www.x.com/news/a.html"},
      {u"../../a.html", u"http://www.x.com/a.html"},
      {u"../../../a.html", u"http://www.x.com/a.html"},
      {u"../x/../a.html", u"http://www.x.com/a.html"},  // every "../" counts, the rest follows
      {u"a.html", u"http://www.x.com/news/2007/a.html"},
      {u"?page=2", u"http://www.x.com/news/2007/?page=2"},
      // Only "http://" in small letters counts as absolute; "//" is a path from the root.
      {u"//cdn.y.com/p.gif", u"http://www.x.com//cdn.y.com/p.gif"},
      {u"HTTP://y.com/a", u"http://www.x.com/news/2007/HTTP://y.com/a"},
      {u"https://y.com/a", u"http://www.x.com/news/2007/https://y.com/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(absoluteLink(c.link, folder, head)), u8(c.expected)) << u8(c.link);
  }
  const PageBase base = pageBaseOf(u"http://www.x.com/news/2007/a.html?x=/y");
  EXPECT_EQ(u8(base.head), "http://www.x.com");
  EXPECT_EQ(u8(base.folder), "/news/2007/a.html?x=/");
  EXPECT_EQ(u8(pageBaseOf(u"http://www.x.com/list.html").folder), "/");
  EXPECT_EQ(u8(pageBaseOf(u"http://www.x.com").folder), "/");
}

TEST(Wildcards, CollectEveryPieceInPageOrder) {
  struct Case {
    std::u16string_view begin, end, data, expected;
  } cases[] = {
      {u"<div><get_src>", u"</div><get_src>", u"a<div>1</div>b<DIV>2</div><div>x<div>3</div>",
       u"123"},
      {u"<p><GET_SRC>[", u"</p><get_src>]", u"<p>a</p><p>b</p>", u"[a][b]"},
      {u"<p>\r\n<get_src>", u"</p><get_src>", u"<p>\r\na\r\nb</p>", u"ab"},
      {u"<p><get_src>", u"</p><get_src>", u"<p>unterminated", u""},
      // Keys that are both empty find nothing; one empty key still ends.
      {u"<get_src>", u"<get_src>", u"abc", u""},
      {u"<get_src>", u"</p><get_src>", u"a</p>b</p>c", u"ab"},
      {u"<p><get_src>", u"<get_src>", u"<p>a<p>b", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(getincdata(c.begin, c.end, c.data, u"<get_src>")), u8(c.expected))
        << u8(c.data);
  }
  EXPECT_THROW(getincdata(u"<p>", u"</p><get_src>", u"<p>a</p>", u"<get_src>"), ScriptError);
}

TEST(Wildcards, ReplaceEveryBlockOnce) {
  struct Case {
    std::u16string_view old, replacement, data, expected;
  } cases[] = {
      {u"<b>[******]</b>", u"", u"A<b>1</b>B<b>2</b>C<b>3</b>D", u"ABCD"},
      {u"<b>[******]</b>", u"", u"<b>1</b><b>1</b>", u""},
      {u"<b>[******]</b>", u"-", u"x<b>a<b>1</b>y", u"x<b>a-y"},
      // Found without regard to letter case, replaced only where the case is the key's.
      {u"<b>[******]</b>", u"", u"x<B>1</B>y<b>2</b>", u"x<B>1</B>y"},
      // What is put in is not searched again.
      {u"<b>[******]</b>", u"<b><b>z</b></b>", u"<b>1</b>", u"<b><b>z</b></b>"},
      {u"a[******]", u"aa", u"aaa", u"aaaaaa"},
      {u"[******]", u"x", u"abc", u"abc"},
      // The end key stops at a second wildcard word.
      {u"<i>[******]</i>[******]tail", u"", u"1<i>2</i>3", u"13"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(replaceincdata(c.old, c.replacement, c.data, u"[******]")), u8(c.expected))
        << u8(c.data);
  }
  EXPECT_THROW(replaceincdata(u"<b></b>", u"", u"<b></b>", u"[******]"), ScriptError);
}

TEST(FetchedText, LineBreaksQueryEncodingAndDecoding) {
  EXPECT_EQ(u8(filtrate(u"a\rb\nc\r\nd")), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(u8(filtrate(u"a\n\rb")), "a\r\n\r\nb");  // LF then CR: two breaks
  EXPECT_EQ(u8(filtrate(u"a[vaxor<vbCr>vaxor]\nb[vaxor<vbLf>vaxor]c")), "a\r\nb\r\nc");
  EXPECT_EQ(u8(queryEncode(u"新闻 a&b=%41")), "%D0%C2%CE%C5 a&b=%41");
  EXPECT_EQ(u8(queryEncode(u"們€")), "%82%83€");  // € is one byte in code page 936: kept
  EXPECT_EQ(u8(withEncodedQuery(u"http://h/新/a?q=新?x")), "http://h/新/a?q=%D0%C2?x");
  EXPECT_EQ(u8(withEncodedQuery(u"http://h/新")), "http://h/新");
  EXPECT_EQ(u8(*bytesToText("\xC2\x82\xC3\x80", u"utf-8")), "\u0082\u00C0");
  EXPECT_EQ(u8(*bytesToText("\xEF\xBB\xBFok", u"UTF-8")), "ok");
  EXPECT_EQ(u8(*bytesToText("\x82\x83\x80", u"GB2312")), "們€");
  EXPECT_EQ(u8(*bytesToText("a\xFF", u"gbk")), "a\uFFFD");
  EXPECT_EQ(bytesToText("abc", u"no-such-charset"), std::nullopt);
}

}  // namespace
}  // namespace vaxor::collector
