/*
 * Runs the label expander on pages with article lists, paged article lists and product lists,
 * through the script routine Zolt_GotList. SetUp fills the database with one class, five articles
 * and one product, and writes three list labels. expand passes the page text, folder, extension,
 * class id and page number, then reads the expanded text back from the first argument, which the
 * routine rewrites. The tests check the page, the further pages written to disk, and the messages
 * left in the response.
 */
#include <gtest/gtest.h>

#include "tests/labels/label_files.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::LabelContent;

// Options 0 to 18 of a list of class 1 with `limit` items and `perPage` items per page.
std::u16string listOptions(std::u16string_view classId, std::u16string_view limit,
                           std::u16string_view perPage) {
  // The string holds 19 comma-separated options. Option 3 is the item limit and option 5 the items
  // per page; a nonzero option 5 makes the list paged.
  return std::u16string(classId) + u",0,0," + std::u16string(limit) + u",0," +
         std::u16string(perPage) + u",1,1,,,,0,0,99,,,,0,0";
}

class ExpanderListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, filepath, LayoutPath) VALUES "
        "(1, 'News', 'news', '/t/c.html');"
        "INSERT INTO ec_product (ProductID, ProductName, Passed) VALUES (1, 'Ball', 1);");
    for (int i = 1; i <= 5; ++i) {
      site.sql(
          "INSERT INTO Article (ArticleID, Classid, Title, Passed, Deleted, filepath, "
          "filename) VALUES (" +
          std::to_string(i) + ", 1, 't" + std::to_string(i) + "', 1, 0, 'news', 'a" +
          std::to_string(i) + "')");
    }
    // top has a limit of 3 and no paging, so it lists the three newest articles, t5 to t3. paged
    // shows 2 items per page, so five articles make three pages.
    label("top", {.type = u"1",
                  .css = u"[vaxor]<li>[ShowTitle,0]</li>[/vaxor]",
                  .attr = listOptions(u"1", u"3", u"0")});
    label("paged", {.type = u"1",
                    .css = u"[vaxor][ShowInfoID],[/vaxor]",
                    .attr = listOptions(u"1", u"", u"2")});
    label("goods", {.type = u"11",
                    .css = u"[vaxorec][ShowProductName,0];[/vaxorec]",
                    .attr = listOptions(u"0", u"", u"0")});
  }

  void label(std::string_view name, const LabelContent& content) {
    test::writeLabel(site.webRoot(), name, content);
  }

  std::u16string expand(std::u16string text, Variant cPageNum = Variant(0)) {
    std::vector<Variant> args{Variant(std::move(text)), Variant(u"news"), Variant(u"html"),
                              Variant(1), std::move(cPageNum)};
    site.call(u"Zolt_GotList", args);
    return args[0].str();
  }

  test::SiteFixture site;
};

TEST_F(ExpanderListsTest, ListsProductsAndPagedListsInTheirOrder) {
  const std::u16string page = expand(
      u"<h1>[zolt]top[/zolt]</h1><div>[zolt]paged[/zolt]</div>[Perpage,3]<p>[zolt]goods[/zolt]"
      u"</p>");
  const std::u16string others = u"<h1><li>t5</li><li>t4</li><li>t3</li></h1>";
  // The first page shows articles 5 and 4, then a pager. In the pager, page 1 is marked and pages
  // 2 and 3 link to index-2.html and index-3.html.
  EXPECT_EQ(page, others +
                      u"<div>5,4,</div><font color=red>1</font>&nbsp;<a href='index-2.html'>2"
                      u"</a>&nbsp;<a href='index-3.html'>3</a>&nbsp;<p>Ball;</p>");
  // The further pages are written from the page with every other list already in it.
  const std::u16string third = site.readPage("/news/index-3.html");
  EXPECT_NE(third.find(others + u"<div>1,</div>"), std::u16string::npos) << test::u8(third);
  EXPECT_NE(third.find(u"<p>Ball;</p>"), std::u16string::npos);
  // Each further page that is written adds one line to the response, with its link.
  EXPECT_EQ(site.takeResponse(),
            u"<br><a href=/news/index-2.html target='_blank' >/news/index-2.html</a>：已生成！"
            u"<br><a href=/news/index-3.html target='_blank' >/news/index-3.html</a>：已生成！");
}

TEST_F(ExpanderListsTest, AnOnDemandRunWritesOnlyItsPage) {
  // Passing a page number makes the run write only that page and then end the script with
  // PageEnded.
  EXPECT_THROW(expand(u"<div>[zolt]paged[/zolt]</div>", Variant(u"2")), PageEnded);
  EXPECT_TRUE(site.exists("/news/index-2.html"));
  EXPECT_FALSE(site.exists("/news/index-3.html"));
}

TEST_F(ExpanderListsTest, StoredTextThatLooksLikeATagStaysText) {
  const std::u16string options = listOptions(u"0", u"", u"0");
  // These titles mimic list tags with their options, or put a closing tag before an opening one.
  // They must come out verbatim in the list, paged list and product output, with no error
  // reported.
  const std::u16string titles[] = {
      u"[vaxor]x┊" + options + u"[/vaxor]",
      u"[vaxorec][ShowProductName,0]┊" + options + u"[/vaxorec]",
      u"[vaxcu]x┊" + listOptions(u"0", u"", u"1") + u"[/vaxcu]",
      u"[/vaxeccu][vaxeccu]",
  };
  site.sql("DELETE FROM Article");
  for (int i = 0; i < 4; ++i) {
    site.sql("INSERT INTO Article (ArticleID, Classid, Title, Passed, Deleted) VALUES (" +
             std::to_string(i + 1) + ", 1, '" + test::u8(titles[i]) + "', 1, 0)");
  }
  label("titles", {.type = u"1",
                   .css = u"[vaxor]<[ShowTitle,0]>[/vaxor]",
                   .attr = listOptions(u"1", u"", u"0")});
  label("pagedtitles", {.type = u"1",
                        .css = u"[vaxor]{[ShowTitle,0]}[/vaxor]",
                        .attr = listOptions(u"1", u"", u"10")});
  const std::u16string page =
      expand(u"[zolt]titles[/zolt]|[zolt]pagedtitles[/zolt]|[zolt]goods[/zolt]");
  const std::u16string listed =
      u"<" + titles[3] + u"><" + titles[2] + u"><" + titles[1] + u"><" + titles[0] + u">";
  const std::u16string paged =
      u"{" + titles[3] + u"}{" + titles[2] + u"}{" + titles[1] + u"}{" + titles[0] + u"}";
  EXPECT_EQ(page, listed + u"|" + paged + u"|Ball;");
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ExpanderListsTest, MalformedListsStopTheExpansion) {
  struct Case {
    std::u16string text;
    std::u16string kept;
  };
  // Each row gives a page and the text the expansion leaves when it fails: too few options, a list
  // tag with no options, or a closing tag ahead of its opening one. In the fourth row option 5 is
  // 5, so the list is first renamed to its paged form [vaxcu] and fails there. That is why its
  // kept text differs from the input.
  const Case cases[] = {
      {u"[vaxor]x┊1,2,3[/vaxor]", u"[vaxor]x┊1,2,3[/vaxor]"},
      {u"[vaxor]x┊0,0,0,,0,0,1[/vaxor]", u"[vaxor]x┊0,0,0,,0,0,1[/vaxor]"},
      {u"[vaxorec]x[/vaxorec]", u"[vaxorec]x[/vaxorec]"},
      {u"a[vaxor]x┊0,0,0,,0,5,1[/vaxor]", u"a[vaxcu]x┊0,0,0,,0,5,1[/vaxcu]"},
      {u"[zolt]top[/zolt] [/vaxor][vaxor]", u"<li>t5</li><li>t4</li><li>t3</li> [/vaxor][vaxor]"},
      {u"[zolt]goods[/zolt][/vaxcu][vaxcu]", u"Ball;[/vaxcu][vaxcu]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.text), c.kept) << test::u8(c.text);
    const std::u16string response = site.takeResponse();
    // Exactly one error is reported, and it names the routine.
    EXPECT_TRUE(response.starts_with(u" Error ")) << test::u8(response);
    EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_gotlist")) << test::u8(response);
    EXPECT_EQ(response.find(u" Error ", 1), std::u16string::npos) << test::u8(response);
  }
}

}  // namespace
}  // namespace vaxor
