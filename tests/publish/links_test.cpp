// Symbolic links in the web root and the label folder that lead out of them: nothing is written,
// deleted or read outside through them, while links that stay inside keep working.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/labels/label_files.h"
#include "tests/support/publish_testing.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;
using test::SiteFixture;

class LinksOut : public ::testing::Test {
 protected:
  LinksOut() {
    site.dir().write("outside/d/keep.txt", "KEEP");
    site.dir().write("outside/f.txt", "KEEP");
    site.dir().write("outside/p.html", "KEEP");
    site.dir().write("outside/t.html", "OUTSIDE TEMPLATE");
    site.dir().write("outside/x.xml", test::labelDocument({.css = u"OUTSIDE LABEL"}));
    fs::create_directory_symlink(outside(), site.webRoot() / "lnk");
    site.dir().write("www/inside/page.html", "INSIDE");
    fs::create_directory_symlink(site.webRoot() / "inside", site.webRoot() / "alias");
  }
  fs::path outside() const { return site.folder() / "outside"; }
  std::string outsideFile(const char* name) const { return test::readFile(outside() / name); }

  SiteFixture site;
};

TEST_F(LinksOut, NothingIsWrittenOrDeletedThroughThem) {
  test::writeHtml(site, u"/lnk/x.html", u"X");
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_writetohtml"));
  EXPECT_FALSE(fs::exists(outside() / "x.html"));
  test::writeHtml(site, u"/lnk/new/y.html", u"Y");
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_writetohtml"));
  EXPECT_FALSE(fs::exists(outside() / "new"));

  struct Case {
    const char16_t* method;
    std::vector<Variant> args;
    const char16_t* label;
  };
  const Case cases[] = {
      {u"Zolt_DelFolder", {Variant(u"/lnk/d")}, u"zolcode.zolt_delfolder"},
      {u"Zolt_DelFiles", {Variant(u"/lnk/f.txt")}, u"zolcode.zolt_delfiles"},
      {u"Zolt_DelHtml", {Variant(u"/lnk/p"), Variant(u"html")}, u"zolcode.zolt_delhtml"},
      {u"Zolt_WriteToFolder", {Variant(u"/lnk/made")}, u"zolcode.zolt_writetofolder"},
  };
  for (const Case& c : cases) {
    std::vector<Variant> args = c.args;
    site.call(c.method, args);
    EXPECT_TRUE(test::reportedUnder(site.takeResponse(), c.label)) << test::u8(c.method);
  }
  EXPECT_EQ(outsideFile("d/keep.txt"), "KEEP");
  EXPECT_EQ(outsideFile("f.txt"), "KEEP");
  EXPECT_EQ(outsideFile("p.html"), "KEEP");
  EXPECT_FALSE(fs::exists(outside() / "made"));

  // The link itself lies inside and may go; what it points to stays.
  site.call(u"Zolt_DelFolder", {Variant(u"/lnk")});
  EXPECT_EQ(site.takeResponse(), u"成功删除<font color=red>/lnk</font>目录！<br>");
  EXPECT_FALSE(fs::exists(site.webRoot() / "lnk"));
  EXPECT_EQ(outsideFile("d/keep.txt"), "KEEP");
}

TEST_F(LinksOut, NothingIsReadThroughThem) {
  // A page template behind a link.
  site.call(u"Zolt_Makeindex", {Variant(u"/lnk/t.html")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_Makeindex"));
  EXPECT_FALSE(site.exists("/index.html"));

  // A label file that is a link out of the label folder reads as missing.
  fs::create_directories(site.webRoot() / "Templets" / "Model");
  fs::create_symlink(outside() / "x.xml", site.webRoot() / "Templets" / "Model" / "x.xml");
  std::vector<Variant> args{Variant(u"[zolt]x[/zolt]"), Variant(u""), Variant(u"html"), Variant(0)};
  site.call(u"Zolt_GotList", args);
  EXPECT_EQ(args[0].str(), u"[无此简单标签：x]");
  // So does one in a folder that links out.
  fs::create_directory_symlink(outside(), site.webRoot() / "Templets" / "Model" / "shared");
  args = {Variant(u"[zolt]shared/x[/zolt]"), Variant(u""), Variant(u"html"), Variant(0)};
  site.call(u"Zolt_GotList", args);
  EXPECT_EQ(args[0].str(), u"[无此简单标签：shared/x]");
}

TEST_F(LinksOut, LinksThatStayInsideWork) {
  test::writeHtml(site, u"/alias/written.html", u"W");
  EXPECT_EQ(site.readPage("/inside/written.html"), std::u16string(test::kStamp) + u"W");
  site.call(u"Zolt_DelFiles", {Variant(u"/alias/page.html")});
  EXPECT_FALSE(site.exists("/inside/page.html"));
  EXPECT_EQ(site.takeResponse().find(u" Error "), std::u16string::npos);
}

}  // namespace
}  // namespace vaxor
