// Lists laid out in columns, cut at the article limit, and written as numbered pages with their
// navigation bars.

#include "component/parts.h"
#include "tests/render/list_fixture.h"

namespace vaxor {
namespace {

using test::ListLabelOptions;
using test::runList;
using test::SiteFixture;

// The label text the list replaces in the page template; the tests pass it as the tag.
constexpr std::u16string_view kTag = u"[vaxcu]list[/vaxcu]";

// A page with the list label and the bars of display types 2 and 3.
std::u16string pageTemplate(std::u16string_view bars = u"|[Perpage,2]") {
  return u"<html>" + std::u16string(kTag) + std::u16string(bars) + u"</html>";
}

// A published page without its publication stamp.
std::u16string published(SiteFixture& site, std::string_view path) {
  // Published files start with one stamp line ended by CRLF; dropping it leaves the page as
  // rendered. Text without a CRLF is returned whole.
  const std::u16string text = site.readPage(path);
  const std::size_t lineEnd = text.find(u"\r\n");
  return lineEnd == std::u16string::npos ? text : text.substr(lineEnd + 2);
}

ListLabelOptions paged(std::u16string perPage, std::u16string classId = u"1") {
  ListLabelOptions o;
  o.perPage = std::move(perPage);
  o.classId = std::move(classId);
  return o;
}

// Class 1 with the number of pages the list may publish as files; the tests with 0 write every
// page.
void addClass(SiteFixture& site, int publishPageNumber) {
  site.sql("INSERT INTO ArticleClass (ClassID, ClassName, PublishPageNumber) VALUES (1, 'c', " +
           std::to_string(publishPageNumber) + ")");
}

std::u16string position(int current, int pages) {
  return u"&nbsp;页次：<strong><font color=red>" + rt::formatNumber(current) + u"</font>/" +
         rt::formatNumber(pages) + u"</strong>页 ";
}

TEST(PagedOutput, ElevenArticlesAtFivePerPageGiveThreePages) {
  SiteFixture site;
  addClass(site, 0);
  test::addArticles(site, 11);
  // 11 articles at 5 a page give 3 pages: 11 to 7, 6 to 2, and 1. Page 1 goes back into the page
  // argument rather than into a file, and pages 2 and 3 are written as index-2.html and
  // index-3.html, each with its own bar.
  test::ListRun run = runList(site, u"[ShowInfoID],", paged(u"5"), pageTemplate(), kTag);
  EXPECT_EQ(test::u8(run.page()),
            test::u8(u"<html>11,10,9,8,7,|首页 上一页&nbsp;<a href='index-2.html'>下一页</a>"
                     u"&nbsp;<a href='index-3.html'>尾页</a>" +
                     position(1, 3) + u"</html>"));
  // A paged list puts nothing in the block; the content is in the pages.
  EXPECT_EQ(run.block, u"");
  EXPECT_FALSE(site.exists("/news/index.html"));
  EXPECT_EQ(test::u8(published(site, "/news/index-2.html")),
            test::u8(u"<html>6,5,4,3,2,|<a href='index.html'>首页</a>&nbsp;<a "
                     u"href='index.html'>上一页</a>&nbsp;<a href='index-3.html'>下一页</a>&nbsp;"
                     u"<a href='index-3.html'>尾页</a>" +
                     position(2, 3) + u"</html>"));
  EXPECT_EQ(test::u8(published(site, "/news/index-3.html")),
            test::u8(u"<html>1,|<a href='index.html'>首页</a>&nbsp;<a href='index-2.html'>上一页"
                     u"</a>&nbsp;下一页 尾页" +
                     position(3, 3) + u"</html>"));
  const std::u16string response = site.takeResponse();
  EXPECT_TRUE(response.starts_with(u"<br><a href=/news/index-2.html target='_blank' >"))
      << test::u8(response);
  EXPECT_NE(response.find(u"<br><a href=/news/index-3.html"), std::u16string::npos);
  // The session keeps the written paths, joined by '|$'.
  EXPECT_EQ(site.page().session().get(u"fpath").str(), u"/news/index-2.html|$/news/index-3.html");
}

TEST(PagedOutput, TenArticlesAtFivePerPageGiveTwoPages) {
  SiteFixture site;
  addClass(site, 0);
  test::addArticles(site, 10);
  runList(site, u"[ShowInfoID],", paged(u"5"), pageTemplate(), kTag);
  // 10 divides evenly into exactly 2 pages, with no empty third page.
  EXPECT_TRUE(site.exists("/news/index-2.html"));
  EXPECT_FALSE(site.exists("/news/index-3.html"));
}

TEST(PagedOutput, PublishedPagesStopAtTheClassLimitAndLaterOnesGoToTheGenerator) {
  SiteFixture site;
  addClass(site, 2);
  test::addArticles(site, 25);
  // The class allows 2 published pages: of the 5 pages from 25 articles only page 2 becomes a
  // file, and the type 3 bar links pages 3 to 5 to the generator.
  test::ListRun run =
      runList(site, u"[ShowInfoID],", paged(u"5"), pageTemplate(u"|[Perpage,3]"), kTag);
  const std::u16string generator = u"/cgi/MakeFileAndGoto.asp?Action=tohtml&CID=1&PageNum=";
  EXPECT_EQ(
      test::u8(run.page()),
      test::u8(u"<html>25,24,23,22,21,|<font color=red>1</font>&nbsp;<a "
               u"href='index-2.html'>2</a>&nbsp;<a href='" +
               generator + u"-3.html'>3</a>&nbsp;<a href='" + generator +
               u"-4.html'>4</a>&nbsp;<a href='" + generator + u"-5.html'>5</a>&nbsp;</html>"));
  EXPECT_TRUE(site.exists("/news/index-2.html"));
  EXPECT_FALSE(site.exists("/news/index-3.html"));
  EXPECT_FALSE(site.exists("/news/index.html"));
}

TEST(PagedOutput, AnOnDemandPageWritesThatPageAlone) {
  SiteFixture site;
  addClass(site, 2);
  test::addArticles(site, 25);
  // The writer sends the browser to the page it wrote, which ends this page.
  EXPECT_THROW(runList(site, u"[ShowInfoID],", paged(u"5"), pageTemplate(), kTag, 4), PageEnded);
  EXPECT_TRUE(site.exists("/news/index-4.html"));
  for (const char* other :
       {"/news/index.html", "/news/index-2.html", "/news/index-3.html", "/news/index-5.html"}) {
    EXPECT_FALSE(site.exists(other)) << other;
  }
  // Page 4 holds articles 16 to 20 in descending order of id, which are ids 10 to 6.
  EXPECT_TRUE(published(site, "/news/index-4.html").starts_with(u"<html>10,9,8,7,6,|"));
}

TEST(PagedOutput, AnOnDemandFirstOrMissingPageWritesNothing) {
  SiteFixture site;
  addClass(site, 0);
  test::addArticles(site, 7);
  for (int page : {1, 9}) {
    // Page 1 is never a file, and page 9 is beyond the 2 pages of 7 articles, so neither is
    // written; the page argument still gets the first page, 7 to 3.
    test::ListRun run = runList(site, u"[ShowInfoID],", paged(u"5"), pageTemplate(u""), kTag, page);
    EXPECT_EQ(test::u8(run.page()), "<html>7,6,5,4,3,</html>") << page;
  }
  EXPECT_FALSE(site.exists("/news/index.html"));
  EXPECT_FALSE(site.exists("/news/index-2.html"));
  EXPECT_EQ(site.takeResponse(), u"<br>");  // before the missing page 9
}

TEST(PagedOutput, ColumnsAndTheArticleLimit) {
  SiteFixture site;
  test::addArticles(site, 6);
  const std::u16string start =
      u"<table width='100%' cellpadding='0' cellspacing='0'><tr valign='top'>";
  auto cell = [](int id) {
    return u"<td align='center'><table border='0' width='100%' cellpadding='0' "
           u"cellspacing='0'><tr><td>" +
           rt::formatNumber(id) + u"</td></tr></table></td>";
  };
  const std::u16string rowBreak = u"</tr><tr valign='top'>";
  ListLabelOptions o;
  o.columns = u"3";
  // Each row of 3 cells ends in a row break, the last row too, so the table closes right after an
  // opened empty row.
  EXPECT_EQ(test::u8(runList(site, u"[ShowInfoID]", o).block),
            test::u8(start + cell(6) + cell(5) + cell(4) + rowBreak + cell(3) + cell(2) + cell(1) +
                     rowBreak + u"</tr></table>"));
  // The limit ends the block before the row break.
  o.articleNum = u"3";
  EXPECT_EQ(test::u8(runList(site, u"[ShowInfoID]", o).block),
            test::u8(start + cell(6) + cell(5) + cell(4) + u"</tr></table>"));
  o.columns = u"1";
  EXPECT_EQ(test::u8(runList(site, u"[ShowInfoID],", o).block), "6,5,4,");
}

TEST(PagedOutput, TheArticleLimitCountsOverThePagesOfOneRun) {
  SiteFixture site;
  addClass(site, 0);
  test::addArticles(site, 20);
  ListLabelOptions o = paged(u"4");
  o.articleNum = u"10";
  // [ShowInfoArr] numbers the items from 1 on each page. Pages are cut at 4 from all 20 articles;
  // the limit of 10 is reached on page 3 after 4+4+2, which drops ids 10 and 9, and pages 4 and 5
  // show 4 each again.
  test::ListRun run = runList(site, u"[ShowInfoArr]:[ShowInfoID],", o, pageTemplate(u""), kTag);
  EXPECT_EQ(test::u8(run.page()), "<html>1:20,2:19,3:18,4:17,</html>");
  EXPECT_EQ(test::u8(published(site, "/news/index-2.html")), "<html>1:16,2:15,3:14,4:13,</html>");
  EXPECT_EQ(test::u8(published(site, "/news/index-3.html")), "<html>1:12,2:11,</html>");
  EXPECT_EQ(test::u8(published(site, "/news/index-4.html")), "<html>1:8,2:7,3:6,4:5,</html>");
  EXPECT_EQ(test::u8(published(site, "/news/index-5.html")), "<html>1:4,2:3,3:2,4:1,</html>");
}

TEST(PagedOutput, AnEmptyListLeavesABlankForEachBar) {
  SiteFixture site;
  addClass(site, 0);
  test::ListRun run = runList(site, u"[ShowInfoID],", paged(u"5"),
                              pageTemplate(u"|[Perpage,0]|[Perpage,5]|"), kTag);
  // With no articles the tag is left in the page, each of the three bars becomes a single space,
  // and the block stays empty.
  EXPECT_EQ(test::u8(run.page()), test::u8(u"<html>" + std::u16string(kTag) + u"| | |</html>"));
  EXPECT_EQ(run.block, u"");
}

}  // namespace
}  // namespace vaxor

namespace vaxor {
namespace {

TEST(PagedOutput, TheLabelExpanderHandsTheLabelOverDirectly) {
  test::SiteFixture site;
  addClass(site, 0);
  test::addArticles(site, 3);
  // The 19 options in ListLabelOptions order: class 1, 2 per page, 1 column, display type 1 and
  // level 99.
  std::vector<std::u16string> options = {u"1", u"0", u"0", u"",   u"0", u"2", u"1", u"1", u"", u"",
                                         u"",  u"0", u"0", u"99", u"",  u"",  u"",  u"0", u"0"};
  render::ListLabel label;
  label.filepath = u"news";
  label.fileExt = u"htm";
  label.tag = kTag;
  label.itemTemplate = u"[ShowInfoID],";
  label.options = options;
  std::u16string page = pageTemplate(u"");
  render::ListBlocks& lists = site.component().parts().listBlocks;
  // The label is rendered straight into page with the extension htm: page 1, ids 3 and 2, replaces
  // the tag, and page 2 is written to index-2.htm.
  lists.renderArticleList(label, page);
  EXPECT_EQ(test::u8(page), "<html>3,2,</html>");
  EXPECT_EQ(test::u8(published(site, "/news/index-2.htm")), "<html>1,</html>");

  // An unpaged label leaves its block for the expander.
  options[5] = u"0";
  lists.renderArticleList(label, page);
  // With 0 per page the label writes all its ids into the frame's block instead of the page.
  EXPECT_EQ(site.component().frame().blockOutput, u"3,2,1,");
  site.component().frame().blockOutput.clear();

  options.pop_back();
  label.options = options;
  // With one option short of 19, the call is reported under the list label's routine.
  lists.renderArticleList(label, page);
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_autojs"));
}

}  // namespace
}  // namespace vaxor
