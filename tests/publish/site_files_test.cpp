/*
 * Tests the site file routines: deleting a page with its numbered continuation pages, deleting a
 * folder, deleting a list of files and creating one folder. Paths are web paths below the
 * fixture's www folder. Each routine reports its outcome in the response, and a path that leaves
 * the web root is reported as a failure under the routine's name.
 */
#include <gtest/gtest.h>

#include "tests/support/publish_testing.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// Writes a one-byte file at a web path; the fixture's www folder serves as the web root.
void touch(SiteFixture& site, std::string_view webPath) {
  site.dir().write("www" + std::string(webPath), "x");
}

TEST(DelHtml, DeletesThePageAndItsContinuationPagesUpToTheFirstGap) {
  SiteFixture site;
  // a-4 does not exist, so deletion stops after a-3 and a-5 survives.
  for (auto page : {"/c/a.html", "/c/a-2.html", "/c/a-3.html", "/c/a-5.html"}) touch(site, page);
  site.call(u"Zolt_DelHtml", {Variant(u"/c/a"), Variant(u"html")});
  // The continuation pages are reported first, then the main page together with a reminder to
  // rebuild the folder page.
  EXPECT_EQ(site.takeResponse(),
            u"<li>已删除文件：/c/a-2.html<br><li>已删除文件：/c/a-3.html<br>"
            u"<li>已删除文件：/c/a.html请重新生成目录页！<br>");
  EXPECT_FALSE(site.exists("/c/a.html"));
  EXPECT_FALSE(site.exists("/c/a-3.html"));
  EXPECT_TRUE(site.exists("/c/a-5.html"));
}

TEST(DelHtml, AMissingPageIsSaidInRed) {
  SiteFixture site;
  touch(site, "/c/b-2.html");
  // When the main page is missing, nothing is deleted, not even the b-2 page that does exist.
  site.call(u"Zolt_DelHtml", {Variant(u"/c/b"), Variant(u"html")});
  EXPECT_EQ(site.takeResponse(),
            u"<li><font color=red>/c/b.html该文件不存在,或已被删除！</font><br>");
  EXPECT_TRUE(site.exists("/c/b-2.html"));
  // A path that climbs out of the web root fails under the routine's name instead of being
  // reported as a missing page.
  site.call(u"Zolt_DelHtml", {Variant(u"/../b"), Variant(u"html")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_delhtml"));
}

TEST(DelFolder, DeletesTheFolderWithItsContent) {
  SiteFixture site;
  touch(site, "/old/2008/a.html");
  site.call(u"Zolt_DelFolder", {Variant(u"/old")});
  EXPECT_EQ(site.takeResponse(), u"成功删除<font color=red>/old</font>目录！<br>");
  EXPECT_FALSE(site.exists("/old"));
  site.call(u"Zolt_DelFolder", {Variant(u"/old")});
  EXPECT_EQ(site.takeResponse(), u"/old文件夹不存在！或已被删除<br>");
  // Pages written into a folder deleted in the same page get their folders again.
  test::writeHtml(site, u"/old/2008/b.html", u"b");
  EXPECT_TRUE(site.exists("/old/2008/b.html"));
}

TEST(DelFolder, NeverDeletesTheWebRootOrAnythingOutsideIt) {
  SiteFixture site;
  touch(site, "/keep.html");
  site.dir().write("outside.txt", "x");
  // Each of these paths resolves to the web root itself, blanks, a backslash and /a/.. included,
  // so each one is refused with the same message.
  for (auto path : {u"/", u"", u"  ", u"\\", u"/a/..", u"."}) {
    site.call(u"Zolt_DelFolder", {Variant(path)});
    EXPECT_EQ(site.takeResponse(), u"<font color=red>不能删除网站根目录！</font><br>")
        << test::u8(path);
  }
  // /.. leaves the web root, so it fails under the routine's name instead of getting the root
  // message.
  site.call(u"Zolt_DelFolder", {Variant(u"/..")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_delfolder"));
  EXPECT_TRUE(site.exists("/keep.html"));
  EXPECT_TRUE(std::filesystem::exists(site.folder() / "outside.txt"));
}

TEST(DelFiles, DeletesEachListedFileThatExists) {
  SiteFixture site;
  for (auto file : {"/up/a.jpg", "/up/b.jpg", "/up/c.jpg", "/up/d.jpg"}) touch(site, file);
  // Entries are split on '|' and empty entries are skipped. up/b.jpg without a leading slash still
  // resolves below the web root. The missing file and the /up folder are passed over without a
  // message.
  site.call(u"Zolt_DelFiles", {Variant(u"|/up/a.jpg||up/b.jpg|/up/missing.jpg|/up")});
  EXPECT_FALSE(site.exists("/up/a.jpg"));
  EXPECT_FALSE(site.exists("/up/b.jpg"));
  EXPECT_TRUE(site.exists("/up/c.jpg"));
  site.call(u"Zolt_DelFiles", {Variant(u"/up/c.jpg")});
  // An empty list deletes nothing and reports nothing.
  site.call(u"Zolt_DelFiles", {Variant(u"")});
  EXPECT_FALSE(site.exists("/up/c.jpg"));
  EXPECT_EQ(site.takeResponse(), u"");

  site.dir().write("outside.txt", "x");
  // The entry that climbs out of the web root is reported, and outside.txt stays where it is.
  site.call(u"Zolt_DelFiles", {Variant(u"/up/d.jpg|/../outside.txt")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_delfiles"));
  EXPECT_TRUE(std::filesystem::exists(site.folder() / "outside.txt"));
}

TEST(WriteToFolder, CreatesTheLastLevelOnly) {
  SiteFixture site;
  // Only the last level of a path is created: /news works, while /a/b fails because /a does not
  // exist, and /a is not created either.
  site.call(u"Zolt_WriteToFolder", {Variant(u"/news")});
  EXPECT_TRUE(std::filesystem::is_directory(site.webRoot() / "news"));
  EXPECT_EQ(site.takeResponse(), u"");
  site.call(u"Zolt_WriteToFolder", {Variant(u"/news")});
  EXPECT_EQ(site.takeResponse(), u"该目录已存在！");
  site.call(u"Zolt_WriteToFolder", {Variant(u"/a/b")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_writetofolder"));
  EXPECT_FALSE(site.exists("/a"));
  site.call(u"Zolt_WriteToFolder", {Variant(u"/../up")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_writetofolder"));
  EXPECT_FALSE(std::filesystem::exists(site.folder() / "up"));
}

}  // namespace
}  // namespace vaxor
