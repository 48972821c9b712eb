#include <gtest/gtest.h>

#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

TEST(SiteMap, DrawsTheTreeWithItsLines) {
  test::SiteFixture site;
  // A (next sibling B), A1 under A (last child, with a child of its own), B (outside link).
  site.sql(
      "INSERT INTO ArticleClass (ClassID, ClassName, Depth, RootID, OrderID, NextID, LinkUrl, "
      "filepath) VALUES "
      "(1, 'A', 0, 1, 1, 3, '', 'a'), (2, 'A1', 1, 1, 2, 0, '', 'a/1'),"
      "(4, 'A1x', 2, 1, 3, 0, '', 'a/1/x'), (3, 'B', 0, 2, 1, 0, 'http://b/', 'b')");
  EXPECT_EQ(site.call(u"ShowSiteMap").str(),
            u"<a href='/a'>A</a><br>"
            u"&nbsp;&nbsp;└&nbsp;<a href='/a/1'>A1</a><br>"
            u"&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;└&nbsp;<a href='/a/1/x'>A1x</a><br>"
            u"<a href='/b'>B(外)</a><br>");
  // With a sibling after A1, its subtree draws a line at A1's depth.
  site.sql("UPDATE ArticleClass SET NextID=5 WHERE ClassID=2");
  EXPECT_NE(site.call(u"ShowSiteMap")
                .str()
                .find(u"<br>&nbsp;&nbsp;│&nbsp;&nbsp;└&nbsp;<a href='/a/1/x'>"),
            std::u16string::npos);
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST(SiteMap, NoClassesGiveNothingAndTooDeepAClassIsReported) {
  test::SiteFixture site;
  EXPECT_EQ(site.call(u"ShowSiteMap").str(), u"");
  site.sql("INSERT INTO ArticleClass (ClassName, Depth) VALUES ('ok', 20), ('deep', 21)");
  EXPECT_EQ(site.call(u"ShowSiteMap").str(), u"");
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.ShowSiteMap"));
}

}  // namespace
}  // namespace vaxor
