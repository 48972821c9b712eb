// Article bodies on one page, on pages cut by length, and on the pages an editor marked, through
// the page methods.

#include <gtest/gtest.h>

#include "tests/publish/articles_support.h"
#include "tests/support/publish_testing.h"

namespace vaxor {
namespace {

using test::kStamp;

// bodyOf finds the body by the "<div class='body'><p>" before [ShowContent] and the "</p></div>"
// after it.
constexpr std::u16string_view kTemplate =
    u"<html><body><h1>T</h1><div class='body'><p>[ShowContent]</p></div></body></html>";

// This fixture calls the page procedures directly on a SiteFixture, outside the article publishing
// path.
class ArticlePagination : public testing::Test {
 protected:
  // The arguments are kept because the call writes back into them: args[1] becomes the article
  // folder, args[2] the page path, and args[5] the filled page.
  struct Result {
    std::vector<Variant> args;
    std::u16string response;
  };
  // Zolt_ShowArticleContent(type, folder, name, "html", length, template, body, language).
  Result show(Variant type, std::u16string_view name, std::u16string_view body,
              Variant length = Variant(0), Variant language = Variant(0)) {
    Result r;
    // Type 0 writes one page, 1 cuts by length, and 2 splits at [NextPage] marks. Type 3 writes
    // nothing.
    r.args = {std::move(type),   Variant(u"/news"),  Variant(name), Variant(u"html"),
              std::move(length), Variant(kTemplate), Variant(body), std::move(language)};
    site.call(u"Zolt_ShowArticleContent", r.args);
    r.response = site.takeResponse();
    return r;
  }
  std::u16string page(std::string_view path) { return site.readPage(path); }
  // The page with the stamp and the template taken off: the body and its line of links.
  std::u16string bodyOf(std::string_view path) {
    std::u16string text = page(path);
    EXPECT_TRUE(text.starts_with(kStamp)) << path;
    const std::u16string before = u"<div class='body'><p>";
    std::size_t begin = text.find(before);
    // rfind is used so the last "</p></div>" ends the body, even when the body holds one of its
    // own.
    std::size_t end = text.rfind(u"</p></div>");
    // The whole page is returned when a marker is absent, so a failing comparison shows what was
    // written.
    if (begin == std::u16string::npos || end == std::u16string::npos) return text;
    return text.substr(begin + before.size(), end - begin - before.size());
  }
  // A value such as PageTitle1 is read by calling its name without arguments.
  Variant property(std::u16string_view name) { return site.call(name); }

  test::SiteFixture site;
};

// The written file is kStamp followed by the filled template. The procedure also hands back the
// full path and that page without the stamp.
TEST_F(ArticlePagination, UnpagedBodyFillsTheTemplateAndNamesThePage) {
  Result r = show(Variant(0), u"a1", u"<p>正文</p>");
  EXPECT_EQ(page("/news/a1.html"),
            std::u16string(kStamp) +
                u"<html><body><h1>T</h1><div class='body'><p><p>正文</p></p></div></body></html>");
  EXPECT_EQ(rt::text(r.args[2]), u"/news/a1.html");
  EXPECT_EQ(rt::text(r.args[5]), page("/news/a1.html").substr(kStamp.size()));
  EXPECT_EQ(r.response, u"<a href=/news/a1.html target='_blank' >/news/a1.html</a>：已生成！");
}

// Two [NextPage] marks give three files: m.html, m-2.html and m-3.html. Only pages with a
// [PageTitle,…] mark get the select list, with their own option selected. In the line of links,
// the current page is red, the first page has no 上一页, and the last has no 下一页.
TEST_F(ArticlePagination, ManualPagesLinkEachOtherAndTurnTitlesIntoAList) {
  show(Variant(2), u"m",
       u"[PageTitle,第一节]内容一[NextPage][PageTitle,第二节]内容二[NextPage]内容三");
  const std::u16string options =
      u"<option value=/news/m.html>第1页 第一节</option>"
      u"<option value=/news/m-2.html>第2页 第二节</option>";
  const std::u16string select =
      u"<select name='name' onchange='location.href = this.options[this.selectedIndex].value;'>";
  EXPECT_EQ(bodyOf("/news/m.html"),
            select +
                u"<option value=/news/m.html selected>第1页 第一节</option>"
                u"<option value=/news/m-2.html>第2页 第二节</option></select>内容一"
                u"</p><p align='center'><b><font color='red'>[1]</font> "
                u"<a href='/news/m-2.html' >[2]</a> <a href='/news/m-3.html' >[3]</a>  "
                u"<a href='/news/m-2.html'>下一页</a></b></p>");
  EXPECT_EQ(bodyOf("/news/m-2.html"),
            select +
                u"<option value=/news/m.html>第1页 第一节</option>"
                u"<option value=/news/m-2.html selected>第2页 第二节</option></select>内容二"
                u"</p><p align='center'><b><a href='/news/m.html'>上一页</a>  "
                u"<a href='/news/m.html'>[1]</a> <font color='red'>[2]</font> "
                u"<a href='/news/m-3.html' >[3]</a>  <a href='/news/m-3.html'>下一页</a>"
                u"</b></p>");
  EXPECT_EQ(bodyOf("/news/m-3.html"),
            u"内容三</p><p align='center'><b><a href='/news/m-2.html'>上一页</a>  "
            u"<a href='/news/m.html'>[1]</a> <a href='/news/m-2.html' >[2]</a> "
            u"<font color='red'>[3]</font> </b></p>");
  EXPECT_EQ(rt::text(property(u"PageTitle1")), options);
  EXPECT_EQ(rt::text(property(u"PageTitle2")), u"ok");
  test::expectBalancedPages(site);
}

// Titles gathered for the first article do not carry over into the second article's list.
TEST_F(ArticlePagination, PageTitlesOfOneArticleNeverShowOnTheNext) {
  show(Variant(2), u"first", u"[PageTitle,旧一]甲[NextPage][PageTitle,旧二]乙");
  show(Variant(2), u"second", u"[PageTitle,新一]丙[NextPage][PageTitle,新二]丁");
  const std::u16string second = page("/news/second-2.html");
  EXPECT_NE(second.find(u"第1页 新一"), std::u16string::npos);
  EXPECT_NE(second.find(u"selected>第2页 新二"), std::u16string::npos);
  EXPECT_EQ(second.find(u"旧"), std::u16string::npos);
}

// A manual body without marks still gets a line holding [1]. A type 1 body shorter than its length
// of 100 gets no line. Type 3 writes no file and no response.
TEST_F(ArticlePagination, SinglePagesWithAndWithoutTheirLine) {
  show(Variant(2), u"manual", u"只有一页");
  EXPECT_EQ(bodyOf("/news/manual.html"),
            u"只有一页</p><p align='center'><font color='red'><b>[1]</b></font></p>");
  show(Variant(1), u"short", u"短文", Variant(100));
  EXPECT_EQ(bodyOf("/news/short.html"), u"短文");
  Result other = show(Variant(3), u"none", u"正文");
  EXPECT_FALSE(site.exists("/news/none.html"));
  EXPECT_EQ(other.response, u"");
}

// Six paragraphs of 60 characters plus tags, cut at length 100, make at least two pages. Language
// 1 gives the English Prec Page and Next Page links.
TEST_F(ArticlePagination, AutomaticPagesOfALongBodyWithEnglishLinks) {
  std::u16string body;
  for (int i = 0; i < 6; ++i) body += u"<p>" + std::u16string(60, u'文') + u"</p>";
  show(Variant(1), u"long", body, Variant(100), Variant(1));
  ASSERT_TRUE(site.exists("/news/long-2.html"));
  std::u16string joined;
  // The loop stops at the first page number with no file, so it counts however many pages the cut
  // produced.
  for (int k = 1;
       site.exists(k == 1 ? "/news/long.html" : "/news/long-" + std::to_string(k) + ".html"); ++k) {
    std::u16string text =
        bodyOf(k == 1 ? "/news/long.html" : "/news/long-" + std::to_string(k) + ".html");
    std::size_t line = text.find(u"</p><p align='center'><b>");
    ASSERT_NE(line, std::u16string::npos);
    joined += text.substr(0, line);
    EXPECT_NE(text.find(u"<font color='red'>[" + rt::CStr(Variant(k)) + u"]</font>"),
              std::u16string::npos);
    if (k > 1) {
      EXPECT_NE(text.find(u"Prec Page"), std::u16string::npos);
    }
  }
  // Joining the text before each page's link line must rebuild the body exactly, so a cut neither
  // loses nor repeats anything.
  EXPECT_EQ(joined, body);
  EXPECT_NE(bodyOf("/news/long.html").find(u"Next Page"), std::u16string::npos);
  test::expectBalancedPages(site);
}

// Zero, an empty string, an empty Variant and -5 are each reported under
// zolcode.zolt_autopagination, and no file is written.
TEST_F(ArticlePagination, APageLengthOfNothingIsAReportedFailure) {
  for (Variant length : {Variant(0), Variant(u""), Variant(), Variant(-5)}) {
    Result r = show(Variant(1), u"zero", u"一段正文", length);
    EXPECT_TRUE(test::reportedUnder(r.response, u"zolcode.zolt_autopagination"))
        << test::u8(r.response);
    EXPECT_FALSE(site.exists("/news/zero.html"));
  }
  // Nothing to cut needs no length.
  Result empty = show(Variant(1), u"empty", u"", Variant(0));
  EXPECT_TRUE(site.exists("/news/empty.html"));
}

// Folders in the name are created and reported once. args[1] becomes the folder the page lands in,
// /news/2008/05.
TEST_F(ArticlePagination, NameFoldersAreMadeAndTheArticleFolderReported) {
  Result r = show(Variant(0), u"2008/05/0307040999", u"正文");
  EXPECT_TRUE(site.exists("/news/2008/05/0307040999.html"));
  EXPECT_EQ(rt::text(r.args[1]), u"/news/2008/05");
  EXPECT_EQ(rt::text(r.args[2]), u"/news/2008/05/0307040999.html");
  EXPECT_TRUE(r.response.starts_with(u"路径不存在，创建 ")) << test::u8(r.response);
  EXPECT_EQ(test::occurrences(r.response, u"路径不存在"), 1u);
}

// The product name 2008/05/0307 holds two folders, and args[1] becomes /2008/05. The second call,
// with 2008/0307 (one folder) under /shop, is reported as a failure under
// zolcode.zolt_showproductcontent.
TEST_F(ArticlePagination, ProductNamesCarryTwoFolders) {
  std::vector<Variant> args{Variant(0),          Variant(u"/"), Variant(u"2008/05/0307"),
                            Variant(u"htm"),     Variant(0),    Variant(kTemplate),
                            Variant(u"商品介绍")};
  site.call(u"Zolt_ShowProductContent", args);
  EXPECT_TRUE(site.exists("/2008/05/0307.htm"));
  EXPECT_EQ(rt::text(args[1]), u"/2008/05");
  site.takeResponse();

  args[1] = Variant(u"/shop");
  args[2] = Variant(u"2008/0307");
  site.call(u"Zolt_ShowProductContent", args);
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_showproductcontent"));
}

// setPageTitle turns a [PageTitle,…] mark into an option for the given page number and address,
// and yields an empty string when there is no mark. makePageTitle removes the mark and wraps the
// options in a select with the given page's option selected.
TEST_F(ArticlePagination, PageTitleHelpers) {
  EXPECT_EQ(rt::text(site.call(u"setPageTitle", {Variant(u"x[PageTitle,标题]y"), Variant(3),
                                                 Variant(u"/a-3.html")})),
            u"<option value=/a-3.html>第3页 标题</option>");
  EXPECT_EQ(rt::text(site.call(u"setPageTitle", {Variant(u"无标题"), Variant(1), Variant(u"/a")})),
            u"");
  EXPECT_EQ(rt::text(site.call(u"makePageTitle", {Variant(u"[PageTitle,乙]正文"), Variant(2),
                                                  Variant(u"<option value=1>第1页 甲</option>"
                                                          u"<option value=2>第2页 乙</option>")})),
            u"<select name='name' onchange='location.href = this.options[this.selectedIndex]"
            u".value;'><option value=1>第1页 甲</option><option value=2 selected>第2页 乙"
            u"</option></select>正文");
}

}  // namespace
}  // namespace vaxor

namespace vaxor {
namespace {

// These tests publish through ArticleSite's makeInfo, so the page length comes from the article's
// MaxCharPerPage.
class PagedArticles : public test::ArticleSite {};

TEST_F(PagedArticles, ALongChineseArticleOnPagesOfItsLength) {
  std::u16string body;
  for (int i = 0; i < 12; ++i) {
    // Each paragraph mixes characters outside the Basic Multilingual Plane, inline tags, a link,
    // <br> and &nbsp;, so cuts meet every kind of text.
    body += u"<p>今天上午，北京市召开新闻发布会，𠀀𠀁字也在其中。";
    body += u"<b>记者从会上获悉</b>，全市交通状况良好，&nbsp;各项工作进展顺利。";
    body +=
        u"<a href=\"/news/a.html\">相关新闻</a><br>据介绍，今年以来全市经济平稳增长，"
        u"市民生活水平不断提高，城市面貌焕然一新。</p>";
    // A table follows paragraphs 4, 8 and 12 (i of 3, 7 and 11).
    if (i % 4 == 3) body += u"<table><tr><td>表格一</td><td>表格二</td></tr></table>";
  }
  addArticle(1, "长文", "PaginationType, MaxCharPerPage", "1, 300");
  site.sql("UPDATE Article SET Content='" + toUtf8(body) + "'");
  makeInfo(u"tohtml", u"1", u"");

  // The file keeps what code page 936 cannot hold as character references.
  const std::u16string expected = decodeText(encodeText(body, kDefaultCharset), kDefaultCharset);
  std::u16string joined;
  int pages = 0;
  for (int k = 1;; ++k) {
    const std::string path =
        k == 1 ? "/news/china/a1.html" : "/news/china/a1-" + std::to_string(k) + ".html";
    if (!site.exists(path)) break;
    ++pages;
    const std::u16string page = site.readPage(path);
    const std::u16string before = u"<div class='body'><p>";
    const std::size_t begin = page.find(before) + before.size();
    const std::size_t end = page.find(u"</p><p align='center'><b>", begin);
    ASSERT_NE(end, std::u16string::npos) << path;
    const std::u16string text = page.substr(begin, end - begin);
    joined += text;
  }
  EXPECT_EQ(joined, expected);
  // Each page holds at least its length and at most twice that.
  EXPECT_GE(pages, static_cast<int>(body.size() / 600));
  EXPECT_LE(pages, static_cast<int>(body.size() / 300) + 1);
  test::expectBalancedPages(site);
}

}  // namespace
}  // namespace vaxor
