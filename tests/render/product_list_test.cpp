/*
 * Tests the product list label, called by name as Zolt_AutoecJS, over a shop of two classes and
 * three products. SetUp seeds the classes, the products and the per-level prices. products()
 * builds the same leading arguments and 19 options as the article list, then takes the block from
 * the frame and clears it. Cases cover each item placeholder, the message form, which products are
 * picked and in what order, empty and paged lists, and the report on a failing call.
 */
#include <gtest/gtest.h>

#include "tests/render/list_fixture.h"

namespace vaxor {
namespace {

using test::ListLabelOptions;

// The stamp line at the head of each published page; the paged test compares it as part of the
// file.
constexpr std::u16string_view kStamp = u"<!--published at 2008-05-03 07:04:09 : vaxor-->\r\n";

class ProductListTest : public ::testing::Test {
 protected:
  // Product 3 is unpublished, so no list shows it despite its picture. Product 2 sits in class 1
  // with no picture and 5 hits. Product 1 is in class 2 with a picture, 150 hits and two level
  // prices: 10.5 for level 999 and 8 for level 9.
  void SetUp() override {
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Child, filepath, "
        "LayoutPath) VALUES (1, 'Shop', 0, '0', 1, 'shop', '/t/c.html'),"
        "(2, 'Toys', 1, '0,1', 0, 'shop/toys', '/t/c.html');"
        "INSERT INTO ec_product (ProductID, ProductName, ProductSummary, ProductDetail, "
        "ProductImgUrl, ProductClassID, ProductSaler, ProductPlace, ProductWeight, "
        "ProductCurrentPrice, TitleFontColor, TitleFontType, IncludePic, Hits, Elite, Passed, "
        "OnTop, UpdateTime, Author, Stars, filepath, filename, LayoutPath) VALUES "
        "(1, 'Ball', 'Round &#39;n&#39; red', 'Plain [SitePath]detail', 'img/ball.jpg', 2, "
        "'Ann', 'Beijing', '1kg', 12.5, 'red', 1, 1, 150, 1, 1, 0, '2008-05-01 10:00:00', "
        "'Bob', 3, 'shop/toys', 'ball', '/t/p.html'),"
        "(2, 'Car', '', '', '', 1, '', '', '', 30, '', 0, 0, 5, 0, 1, 0, '2008-04-01 00:00:00', "
        "'', 0, 'shop', 'car', NULL),"
        "(3, 'Hidden', '', '', 'img/h.gif', 2, '', '', '', 1, '', 0, 0, 0, 0, 0, 0, NULL, '', 0, "
        "'shop', 'h', NULL);"
        "INSERT INTO EC_Price (productid, UserLevel, Price) VALUES (1, 999, 10.5), (1, 9, 8);");
  }

  // Zolt_AutoecJS by name, as pages call it.
  test::ListRun products(std::u16string_view itemTemplate, const ListLabelOptions& o = {},
                         std::u16string_view page = u"", std::u16string_view tag = u"") {
    // Unlike runList, no page number is appended, so the call gets 25 arguments.
    test::ListRun run;
    run.args = {Variant(u"shop"), Variant(u"html"), Variant(0),
                Variant(page),    Variant(tag),     Variant(itemTemplate)};
    for (const std::u16string* option :
         {&o.classId, &o.includeChild, &o.specialId, &o.articleNum, &o.infoType, &o.perPage,
          &o.columns, &o.showType, &o.titleMaxLen, &o.contentMaxLen, &o.outMaxLen, &o.hot,
          &o.elite, &o.infoLevel, &o.orderField, &o.orderType, &o.dateNum, &o.imgWidth,
          &o.imgHeight}) {
      run.args.emplace_back(*option);
    }
    site.call(u"Zolt_AutoecJS", run.args);
    run.block = site.component().frame().blockOutput;
    // Clearing the block keeps this call's output out of later calls in the same test.
    site.component().frame().blockOutput.clear();
    return run;
  }

  test::SiteFixture site;
};

TEST_F(ProductListTest, ItemPlaceholdersInTheirOrder) {
  const std::u16string item =
      u"[ShowProductName,0]|[ShowProductName,target=_blank]|[ShowProductSummary,0]|"
      u"[ShowProductImg,0]|[ShowIncludePic,图]|[ShowHot,热]|[ShowClassName,0]|"
      u"[ShowUpdateTime,y-m-d]|[ShowProductDetail,0]|[ShowAutoSummary,5]|[ShowAuthor]|"
      u"[ShowProductSaler]|[ShowProductID]|[ShowProductLink]|[ShowProductArr]|[ShowStars]|"
      u"[ShowProductPlace]|[ShowProductWeight]|[ShowProductPrice]|[ShowProductUserPrice]|"
      u"[ShowProductFeeUserPrice]|[ShowProductVIPPrice]|[ProductMessageLink]|[ShowImg,0]|"
      u"&#91;ShowAuthor&#93;";
  // Entities in the summary are decoded, [SitePath] in the detail becomes /, and the user and VIP
  // prices come from levels 999 and 9. [ShowProductFeeUserPrice] and [ShowImg,0] stay as written,
  // while the escaped &#91;ShowAuthor&#93; still ends as Bob.
  EXPECT_EQ(products(item, {.classId = u"2"}).block,
            u"<b><font color='red'>Ball</font></b>|"
            u"<b><a href='/shop/toys/ball.html' target=_blank><font color='red'>Ball</font></a>"
            u"</b>|Round 'n' red|/img/ball.jpg|图|热|Toys|2008-05-01|Plain /detail|"
            u"<a href='/shop/toys/ball.html' 5>Pla……</a>|Bob|Ann|1|/shop/toys/ball.html|1|3|"
            u"Beijing|1kg|12.5|10.5|[ShowProductFeeUserPrice]|8|/cgi/EC_ProductMessage.asp|"
            u"[ShowImg,0]|Bob");
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ProductListTest, MessageFormAndFrame) {
  // The form carries ProductID 1, while the value of the post target keeps its script markup
  // unchanged.
  EXPECT_EQ(products(u"[ProductMessageCode][ProductMessageIFrame]", {.classId = u"2"}).block,
            u"<form method=\"post\" action=\"/cgi/Ec_ProductMessage.asp\">留言标题：  <input "
            u"type=\"text\" name=\"MessageTitle\" /><input type=\"hidden\" "
            u"name=\"MessagePostToID\" value=\"<%=ProductID%>\" /><input type=\"hidden\" "
            u"name=\"ProductID\" value=\"1\" /><input type=\"hidden\" name=\"MessagePostFromID\" "
            u"value=\"0\" /><input type=\"hidden\" name=\"MessageType\" value=\"11\" /><br />"
            u"留言内容：<textarea name=\"MessageContent\"></textarea><input type=\"submit\" "
            u"name=\"MessagePost\" value=\"发送留言\" /></form>"
            u"<iframe src=/cgi/EC_ProductMessage.asp width = 100% height=300></iframe>");
}

TEST_F(ProductListTest, Selection) {
  struct Case {
    const char16_t* itemTemplate;
    ListLabelOptions options;
    std::u16string expected;
  };
  // Product 2 precedes 1 by default even though its update time is older, so the order is by id.
  // Hot and elite keep only 1, with 150 hits and Elite 1. By price descending, 30 precedes 12.5;
  // by ProductID with no direction the order is ascending. Class 42 does not exist, so the message
  // comes first and every product is listed.
  const Case cases[] = {
      {u"[ShowProductID],", {}, u"2,1,"},  // published only, newest first
      {u"[ShowProductImg,0],", {}, u"/img/ball.jpg,"},  // with a picture only
      {u"[ShowProductID],", {.classId = u"1"}, u"2,"},
      {u"[ShowProductID],", {.classId = u"1", .includeChild = u"1"}, u"2,1,"},
      {u"[ShowProductID],", {.hot = u"1"}, u"1,"},
      {u"[ShowProductID],", {.elite = u"1"}, u"1,"},
      {u"[ShowProductID],", {.orderField = u"ProductCurrentPrice", .orderType = u"desc"}, u"2,1,"},
      {u"[ShowProductID],", {.orderField = u"ProductID"}, u"1,2,"},
      {u"[ShowProductID],", {.articleNum = u"1"}, u"2,"},
      {u"[ShowProductID],", {.classId = u"42"},
       u"找不到指定的栏目，可能已经被管理员删除！请重新生成信息模块代码。2,1,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(products(c.itemTemplate, c.options).block, c.expected)
        << test::u8(c.itemTemplate) << " " << test::u8(c.expected);
  }
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ProductListTest, AnEmptyListSaysSoWhereThePageBarsWouldBe) {
  test::ListRun run = products(u"[ShowProductID]", {.classId = u"1", .perPage = u"10", .hot = u"1"},
                               u"[ClassMoreLink] [Perpage,0] [Perpage,3] [Perpage,5] TAG", u"TAG");
  EXPECT_EQ(run.block, u"");
  EXPECT_EQ(run.page(), u"shop 无分页内容 无分页内容 无内容 TAG");
}

TEST_F(ProductListTest, PagesAreWrittenWithoutProgressLines) {
  // A fourth product makes 3 published ones, 4, 2 and 1, which fill 2 pages at 2 a page: page 1
  // goes to the page argument and page 2 to a file with its stamp.
  site.sql("INSERT INTO ec_product (ProductID, ProductName, Passed, ProductClassID) VALUES "
           "(4, 'Doll', 1, 2)");
  test::ListRun run = products(u"[ShowProductID],", {.perPage = u"2"},
                               u"<div>TAG</div>[Perpage,5] [Perpage,2]", u"TAG");
  EXPECT_EQ(run.page(),
            u"<div>4,2,</div>共 <b>3</b> 个产品 首页 上一页&nbsp;<a href='index-2.html'>下一页"
            u"</a>&nbsp;<a href='index-2.html'>尾页</a>&nbsp;页次：<strong><font color=red>1"
            u"</font>/2</strong>页 ");
  EXPECT_EQ(site.readPage("/shop/index-2.html"),
            std::u16string(kStamp) +
                u"<div>1,</div>共 <b>3</b> 个产品 <a href='index.html'>首页</a>&nbsp;<a "
                u"href='index.html'>上一页</a>&nbsp;下一页 尾页&nbsp;页次：<strong><font "
                u"color=red>2</font>/2</strong>页 ");
  // The response holds only the link to the written page, without the leading <br> that article
  // lists write.
  EXPECT_EQ(site.takeResponse(),
            u"<a href=/shop/index-2.html target='_blank' >/shop/index-2.html</a>：已生成！");
}

TEST_F(ProductListTest, FailuresAreReportedUnderTheProductLabel) {
  // An order field that names no column makes the call fail, and the report carries the product
  // label's routine name.
  products(u"[ShowProductID]", {.orderField = u"Nope"});
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_autoecjs"));
}

}  // namespace
}  // namespace vaxor
