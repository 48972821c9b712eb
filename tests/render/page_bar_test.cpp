// The page navigation bar by display type, as the list blocks and the dynamic list pages call it.

#include "tests/render/list_fixture.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// Arguments for Zolt_ShowPage. The defaults are 57 articles at 10 a page, which makes 6 pages;
// publishPageNumber is a Variant because the call writes it back.
struct Bar {
  std::u16string name = u"index";
  int current = 1, total = 57, perPage = 10;
  bool showTotal = false, showAllPages = false;
  int type = 0;
  Variant publishPageNumber = Variant(0);
  int classId = 5;
};

// The bar, and the page number as written back.
std::pair<std::u16string, Variant> show(SiteFixture& site, const Bar& b) {
  // Twelve arguments in the order the routine takes them: slot 6 is the unit text shown after the
  // counts, slot 9 stays 0, and slot 10 is read back after the call.
  std::vector<Variant> args = {Variant(b.name),    Variant(b.current),   Variant(b.total),
                               Variant(b.perPage), Variant(b.showTotal), Variant(b.showAllPages),
                               Variant(u"篇信息"), Variant(u"html"),     Variant(b.type),
                               Variant(0),         b.publishPageNumber,  Variant(b.classId)};
  site.call(u"Zolt_ShowPage", args);
  return {site.component().frame().pageBar, args[10]};
}

std::u16string position(int current, int pages) {
  return u"&nbsp;页次：<strong><font color=red>" + rt::formatNumber(current) + u"</font>/" +
         rt::formatNumber(pages) + u"</strong>页 ";
}

TEST(PageBar, StaticPagesWithTheGeneratorBeyondThePublishedOnes) {
  SiteFixture site;
  Bar b;
  b.current = 3;
  b.showAllPages = true;
  auto [bar, published] = show(site, b);
  // With every page shown, the written-back number is 7, one past the 6 pages, and it becomes the
  // hidden SplitPage value; the script only sends pages above it to the generator.
  EXPECT_EQ(published.integer(), 7);
  EXPECT_EQ(test::u8(bar),
            test::u8(u"<a href='index.html'>首页</a>&nbsp;<a href='index-2.html'>上一页</a>&nbsp;"
                     u"<a href='index-4.html'>下一页</a>&nbsp;<a href='index-6.html'>尾页</a>" +
                     position(3, 6) +
                     u"&nbsp;<b>10</b>篇信息/页"
                     u"<input type=text size=4 name='page' id='page' style=\"width:2em\" value='3'>"
                     u"<input type=hidden size=4 name='SplitPage' id='SplitPage' value='7'>"
                     u"<input type=button value='转到' onClick=\"PageNo = "
                     u"document.all('Page').value;PageTo(PageNo)\">"
                     u"<script language=\"JavaScript\" type=\"text/javascript\">\r\n"
                     u"function PageTo(PageNo)\r\n{\r\n"
                     u"if ((PageNo-document.all('SplitPage').value)>0) {\r\n"
                     u"location.href='/cgi/MakeFileAndGoto.asp?Action=tohtml&CID=5&page='+"
                     u"document.all('page').value;\r\n"
                     u"} else {\r\nif (PageNo==1) {\r\nlocation.href='index.html';\r\n} else {\r\n"
                     u"location.href='index-'+document.all('page').value+'.html';\r\n} }\r\n}\r\n"
                     u"</script>\r\n"));

  // Published up to page 4: the last page goes to the generator.
  b.showAllPages = false;
  b.publishPageNumber = Variant(4);
  std::tie(bar, published) = show(site, b);
  // A given published number is kept: next page 4 is still a file link, while the last page 6 goes
  // to the generator with PageNum=-6.html.
  EXPECT_EQ(published.integer(), 4);
  EXPECT_NE(bar.find(u"<a href='index-4.html'>下一页</a>"), std::u16string::npos);
  EXPECT_NE(bar.find(u"<a href='/cgi/MakeFileAndGoto.asp?Action=tohtml&CID=5&PageNum=-6.html'>"
                     u"尾页</a>"),
            std::u16string::npos)
      << test::u8(bar);

  // Page 2 goes back to the first file, which has no number.
  b.current = 2;
  // From page 2 the previous link is index.html, not index-1.html.
  std::tie(bar, published) = show(site, b);
  EXPECT_TRUE(
      bar.starts_with(u"<a href='index.html'>首页</a>&nbsp;<a href='index.html'>上一页</a>&nbsp;"));
}

TEST(PageBar, DisplayTypes) {
  SiteFixture site;
  struct Case {
    Bar bar;
    std::u16string expected;
  };
  auto make = [](auto change) {
    Bar b;
    change(b);
    return b;
  };
  const std::u16string box =
      u"<input type=text size=4 name='page' id='page' style=\"width:2em\" value='2'>";
  // Type 3 numbers 3 pages for 25 articles and marks page 2 in red. Type 2 with no articles shows
  // plain words and 0 pages. Type 4 is only the jump box, with no file name before &page=, and
  // type 5 is only the total. With 7 articles, type 0 fits on one page and shows no links. Type 1
  // is the dynamic bar: a name holding a query gets &page=n, and the bar is wrapped in a table.
  const Case cases[] = {
      {make([](Bar& b) {
         b.type = 3;
         b.current = 2;
         b.total = 25;
       }),
       u"<a href='index.html'>1</a>&nbsp;<font color=red>2</font>&nbsp;<a "
       u"href='index-3.html'>3</a>&nbsp;"},
      {make([](Bar& b) {
         b.type = 2;
         b.total = 0;
       }),
       u"首页 上一页&nbsp;下一页 尾页" + position(1, 0)},
      {make([](Bar& b) {
         b.type = 4;
         b.current = 2;
       }),
       box + u"<input type=button value='转到' onclick=\"javascript:window.location='&page='+"
             u"document.all('page').value;\">"},
      {make([](Bar& b) { b.type = 5; }), u"共 <b>57</b> 篇信息"},
      {make([](Bar& b) {
         b.type = 0;
         b.total = 7;
         b.showTotal = true;
       }),
       u"共 <b>7</b> 篇信息&nbsp;&nbsp;首页 上一页&nbsp;下一页 尾页" + position(1, 1) +
           u"&nbsp;<b>10</b>篇信息/页"},
      {make([](Bar& b) {
         b.type = 1;
         b.name = u"list.asp?c=1";
         b.current = 2;
         b.total = 25;
         b.showTotal = true;
         b.showAllPages = true;
       }),
       u"<table align='center'><tr><td>共 <b>25</b> 篇信息&nbsp;&nbsp;"
       u"<a href='list.asp?c=1&page=1'>首页</a>&nbsp;<a href='list.asp?c=1&page=1'>上一页</a>"
       u"&nbsp;<a href='list.asp?c=1&page=3'>下一页</a>&nbsp;<a href='list.asp?c=1&page=3'>尾页"
       u"</a>" +
           position(2, 3) + u"&nbsp;<b>10</b>篇信息/页" + box +
           u"<input type=button value='转到' onclick=\"javascript:window.location='list.asp?c=1"
           u"&page='+document.all('page').value;\"></td></tr></table>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::u8(show(site, c.bar).first), test::u8(c.expected)) << "type " << c.bar.type;
  }
  // Only the dynamic bar is written into the response as well.
  EXPECT_EQ(test::u8(site.takeResponse()), test::u8(cases[5].expected));
}

TEST(PageBar, APageSizeOfZeroIsReportedAndKeepsTheLastBar) {
  SiteFixture site;
  site.component().frame().pageBar = u"before";
  Bar b;
  b.perPage = 0;
  // A page size of 0 is reported under the page bar routine, and the bar set before the call stays
  // as it was.
  EXPECT_EQ(show(site, b).first, u"before");
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_showpage"));
}

}  // namespace
}  // namespace vaxor
