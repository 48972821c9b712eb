// Where long bodies are cut into pages: at the right length, at the natural breaks, never inside
// a tag, an element that must be closed, a character reference or a character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/page_cuts.h"
#include "tests/publish/articles_support.h"

namespace vaxor {
namespace {

std::vector<std::u16string> pagesOf(const std::u16string& body, std::size_t length) {
  std::vector<std::u16string> pages;
  std::size_t start = 0;
  for (std::size_t end : publish::automaticPageEnds(body, length)) {
    EXPECT_GT(end, start) << "an empty page";
    pages.push_back(body.substr(start, end - start));
    start = end;
  }
  EXPECT_EQ(start, body.size());
  return pages;
}

std::u16string repeat(std::u16string_view piece, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A Chinese news text: paragraphs of 180 characters with punctuation, a bold phrase, a link and
// a line break each.
std::u16string chineseArticle(std::size_t paragraphs) {
  std::u16string body;
  for (std::size_t i = 0; i < paragraphs; ++i) {
    body += u"<p>";
    body += repeat(u"今天上午，北京市召开新闻发布会。", 5);
    body += u"<b>重要消息</b>";
    body += repeat(u"记者从会上获悉，全市交通状况良好。", 3);
    body += u"<a href='/news/a.html' title='相关'>相关链接</a><br>";
    body += repeat(u"据介绍，今年以来各项工作进展顺利。", 3);
    body += u"</p>\r\n";
  }
  return body;
}

TEST(ArticleCuts, ABodyOfThePageLengthIsOnePageAndOneMoreCharacterMakesTwo) {
  const std::u16string body = repeat(u"中", 100);
  EXPECT_EQ(publish::automaticPageEnds(body, 100), std::vector<std::size_t>{100});
  EXPECT_EQ(publish::automaticPageEnds(body + u"文", 100), (std::vector<std::size_t>{100, 101}));
}

TEST(ArticleCuts, ALineBreakAfterThePageLengthEndsThePage) {
  // The only tag is "<br>" at positions 150 to 153 (from 1): page 1 keeps it.
  const std::u16string body = repeat(u"a", 149) + u"<br>" + repeat(u"b", 147);
  ASSERT_EQ(body.size(), 300u);
  const std::vector<std::size_t> ends = publish::automaticPageEnds(body, 100);
  ASSERT_GE(ends.size(), 2u);
  EXPECT_EQ(ends[0], 153u);
  EXPECT_EQ(body.substr(ends[0], 1), u"b");
}

TEST(ArticleCuts, MarkupAfterTheLastTextStaysOnTheLastPage) {
  // Paragraphs that end in line breaks: the break after the page length ends a page, and
  // without care the body's final "<br>" would be a page of its own that shows nothing.
  const std::u16string paragraph = repeat(u"文", 146) + u"<br><br>";
  const std::u16string body = repeat(paragraph, 4) + u"\r\n";
  const std::vector<std::u16string> pages = pagesOf(body, 290);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages.back().ends_with(u"文<br><br>\r\n"));
  // A last page of nothing but an ideographic blank joins the page before as well.
  EXPECT_EQ(pagesOf(repeat(u"中", 101) + u"<br>\u3000", 100).size(), 1u);
}

TEST(ArticleCuts, AParagraphEndAheadOfATableEndsThePage) {
  const std::u16string body = repeat(u"a", 105) + u"</p><p>" + repeat(u"b", 40) +
                              u"<table><tr><td>t</td></tr></table>" + repeat(u"c", 100);
  const std::vector<std::size_t> ends = publish::automaticPageEnds(body, 100);
  EXPECT_EQ(body.substr(0, ends[0]), repeat(u"a", 105) + u"</p>");
}

TEST(ArticleCuts, LongChineseArticleIsCutAtTheRightLengthAndNeverInsideMarkup) {
  const std::u16string body = chineseArticle(40);
  const std::size_t length = 500;
  const std::vector<std::u16string> pages = pagesOf(body, length);
  ASSERT_GT(pages.size(), 10u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::u16string& page = pages[p];
    if (p + 1 < pages.size()) {
      // At least the page length, and never beyond the next break that follows it.
      EXPECT_GE(page.size(), length - 40) << p;
      EXPECT_LE(page.size(), 2 * length) << p;
    }
    for (const std::string& error : test::tagBalanceErrors(page)) {
      ADD_FAILURE() << "page " << p + 1 << ": " << error << "\n" << test::u8(page);
    }
  }
}

TEST(ArticleCuts, NoCutSplitsACharacterOrACharacterReference) {
  // U+20000 and its neighbours are two code units each; "&nbsp;" is six characters.
  const std::u16string wide = repeat(u"\U00020000\U00020001中", 400);
  for (std::size_t length : {100u, 101u, 103u}) {
    for (const std::u16string& page : pagesOf(wide, length)) {
      EXPECT_FALSE(page.front() >= 0xDC00 && page.front() <= 0xDFFF) << length;
      EXPECT_FALSE(page.back() >= 0xD800 && page.back() <= 0xDBFF) << length;
    }
  }
  const std::u16string spaces = repeat(u"字&nbsp;", 300);
  for (const std::u16string& page : pagesOf(spaces, 100)) {
    EXPECT_TRUE(page.starts_with(u"字") || page.starts_with(u"&nbsp;")) << test::u8(page);
  }
}

TEST(ArticleCuts, ElementsThatMustBeClosedStayWhole) {
  struct Case {
    const char* name;
    std::u16string body;
  } cases[] = {
      {"a table longer than a page", repeat(u"甲", 80) + u"<table><tr><td>" + repeat(u"表", 300) +
                                         u"</td></tr></table>" + repeat(u"乙", 200)},
      {"links all along", repeat(u"<a href='/x.html'>链接文字</a>说明", 200)},
      {"bold text across the cut",
       repeat(u"丙", 90) + u"<b>" + repeat(u"粗", 40) + u"</b>" + repeat(u"丁", 200)},
      {"a comment and a script", repeat(u"戊", 95) + u"<!-- 注释 <b> -->" + repeat(u"己", 10) +
                                     u"<script>var s = '<p>' + 1 < 2;</script>" +
                                     repeat(u"庚", 200)},
      {"quoted \">\" in attributes", repeat(u"<img alt='a>b' src='/p.gif'>图", 150)},
  };
  for (const Case& c : cases) {
    for (const std::u16string& page : pagesOf(c.body, 100)) {
      for (const std::string& error : test::tagBalanceErrors(page)) {
        ADD_FAILURE() << c.name << ": " << error << "\n" << test::u8(page);
      }
    }
  }
}

TEST(ArticleCuts, AnElementNeverClosedDoesNotHoldTheWholeBodyOnOnePage) {
  const std::u16string body = u"<font color=red>" + repeat(u"红", 1000);
  EXPECT_GE(publish::automaticPageEnds(body, 100).size(), 9u);
}

TEST(ArticleCuts, ALargeBodyIsCutInOnePass) {
  // Two million characters of mixed markup in pages of 1000: a cut that searched the body from
  // its start for every page would not finish.
  const std::u16string body = chineseArticle(9000);
  ASSERT_GT(body.size(), 2'000'000u);
  const std::vector<std::size_t> ends = publish::automaticPageEnds(body, 1000);
  EXPECT_GT(ends.size(), 1000u);
  EXPECT_EQ(ends.back(), body.size());
}

}  // namespace
}  // namespace vaxor
