/*
 * Tests how a class list page is split into numbered pages. The fixture adds articles, a list
 * label whose listing follows [ClassID], and a template that carries the label and a [Perpage,2]
 * page bar, used only by class 2. Zolt_Makeclass writes index.html for the first page and
 * index-N.html for each later one. When it is given a page number, it writes only that page and
 * redirects the browser to it.
 */
#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using test::kStamp;

// 国内 lists its five articles two to a page: three numbered list pages with their page bars.
class PagedClassTest : public test::PagesTest {
 protected:
  PagedClassTest() {
    // Article 14 belongs to class 1, so class 2 holds 11, 12, 13, 15 and 16, which fill pages of
    // two, two and one.
    site.sql(
        "INSERT INTO Article (ArticleID, Classid, Title, Passed, Deleted, UpdateTime, filename, "
        "filepath, LayoutPath) VALUES "
        "(11,2,'a',1,0,'2008-05-01 08:00:00','a','news/china','/Templets/a.html'),"
        "(12,2,'b',1,0,'2008-05-01 08:00:00','b','news/china','/Templets/a.html'),"
        "(13,2,'c',1,0,'2008-05-01 08:00:00','c','news/china','/Templets/a.html'),"
        "(14,1,'d',1,0,'2008-05-01 08:00:00','d','news','/Templets/a.html'),"
        "(15,2,'e',1,0,'2008-05-01 08:00:00','e','news/china','/Templets/a.html'),"
        "(16,2,'f',1,0,'2008-05-01 08:00:00','f','news/china','/Templets/a.html');");
    // The first label attribute is the [ClassID] placeholder, so the list follows whichever class
    // is being built.
    label("list", {.type = u"1",
                   .css = u"<ul>[vaxor]<li>[ShowInfoID]</li>[/vaxor]</ul>",
                   .attr = u"[ClassID],1,0,,0,2,1,1,,,,0,0,99,ArticleID,asc,,0,0"});
    templet("/Templets/list.html", u"[ClassName][zolt]list[/zolt]<p>[Perpage,2]</p>");
    site.sql("UPDATE ArticleClass SET LayoutPath='/Templets/list.html' WHERE ClassID=2");
  }
  // The page bar of display type 2 on page n of 3.
  static std::u16string bar(int page) {
    // On page 1 the first and previous links are plain text, and on page 3 the next and last links
    // are. Page 1 is always linked as index.html, never as index-1.html.
    static const std::u16string bars[] = {
        u"首页 上一页&nbsp;<a href='index-2.html'>下一页</a>&nbsp;<a href='index-3.html'>尾页</a>",
        u"<a href='index.html'>首页</a>&nbsp;<a href='index.html'>上一页</a>&nbsp;"
        u"<a href='index-3.html'>下一页</a>&nbsp;<a href='index-3.html'>尾页</a>",
        u"<a href='index.html'>首页</a>&nbsp;<a href='index-2.html'>上一页</a>&nbsp;下一页 尾页"};
    // Each bar ends with the current page number in red over the total of 3.
    return u"<p>" + bars[page - 1] + u"&nbsp;页次：<strong><font color=red>" +
           rt::CStr(Variant(page)) + u"</font>/3</strong>页 </p>";
  }
};

TEST_F(PagedClassTest, TheClassPageAndItsNumberedListPagesAreWrittenWithTheirPageBars) {
  site.call(u"Zolt_Makeclass", {Variant(2), Variant(u"")});
  EXPECT_EQ(site.readPage("/news/china/index.html"),
            std::u16string(kStamp) + u"国内<ul><li>11</li><li>12</li></ul>" + bar(1));
  EXPECT_EQ(site.readPage("/news/china/index-2.html"),
            std::u16string(kStamp) + u"国内<ul><li>13</li><li>15</li></ul>" + bar(2));
  EXPECT_EQ(site.readPage("/news/china/index-3.html"),
            std::u16string(kStamp) + u"国内<ul><li>16</li></ul>" + bar(3));
  // The numbered pages are reported before index.html, and index.html is followed by the closing
  // line breaks.
  EXPECT_EQ(site.takeResponse(),
            u"国内栏目：<br>" + published(u"/news/china/index-2.html", u"：已生成！") + u"<br>" +
                published(u"/news/china/index-3.html", u"：已生成！") +
                published(u"/news/china/index.html", u"：已生成！") + u"<br><br>");
  // A completed run sets the class's ToHtml field to 1.
  EXPECT_EQ(rt::CLng(classField(2, "ToHtml")), 1);
}

TEST_F(PagedClassTest, OneListPageOnDemandIsWrittenAndTheBrowserSentToIt) {
  // The third argument, 2, asks for list page 2 only. The call ends the page with a redirect,
  // which the fixture surfaces as PageEnded.
  EXPECT_THROW(site.call(u"Zolt_Makeclass", {Variant(u"2"), Variant(u""), Variant(2)}), PageEnded);
  EXPECT_EQ(site.readPage("/news/china/index-2.html"),
            std::u16string(kStamp) + u"国内<ul><li>13</li><li>15</li></ul>" + bar(2));
  EXPECT_FALSE(site.exists("/news/china/index.html"));
  EXPECT_FALSE(site.exists("/news/china/index-3.html"));
  EXPECT_EQ(site.page().response().redirectUrl(),
            std::optional<std::u16string>(u"/news/china/index-2.html"));
  // The run still marks the class and hands the page to FTP mirroring.
  EXPECT_EQ(rt::CLng(classField(2, "ToHtml")), 1);
  EXPECT_EQ(test::sessionText(site, u"fpath"), u"");
}

}  // namespace
}  // namespace vaxor
