/*
 * Tests Zolt_MakeJS, called through SiteFixture with an action and a comma-separated list of label
 * paths. It writes files under /js and answers with HTML rows or error text. SetUp adds two
 * classes, one whose name holds an apostrophe, so that quote escaping shows in the output. `label`
 * writes into the lower-case "templets" folder, and `bytes` reads a published file raw from the
 * fixture's "www" folder.
 */
#include <gtest/gtest.h>

#include "host/encoding.h"
#include "tests/labels/label_files.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::LabelContent;

// Expected first line of each published file.
constexpr std::u16string_view kStamp = u"<!--published at 2008-05-03 07:04:09 : vaxor-->\r\n";
// Start of each response row.
constexpr std::u16string_view kRow = u"<tr><td colspan=2 class='tdbg' height=23>";

class MakeJsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, RootID, OrderID, filepath, "
        "LayoutPath) VALUES (1, '新闻', 0, 1, 1, 'news', '/t/c.html'),"
        "(2, 'It''s', 0, 2, 1, 'its', '/t/c.html')");
  }

  // A label file in the folder the administration pages keep them in below the site path.
  void label(std::string_view name, const LabelContent& content,
             std::string_view charset = "utf-8") {
    test::writeFile(site.webRoot() / "templets" / "Model" / (std::string(name) + ".xml"),
                    test::labelDocument(content, charset));
  }

  // Returns the response text the call wrote, not the call's return value.
  std::u16string makeJs(std::u16string action, std::u16string paths) {
    site.call(u"Zolt_MakeJS", {Variant(std::move(action)), Variant(std::move(paths))});
    return site.takeResponse();
  }

  std::string bytes(std::string_view webPath) {
    return site.dir().read("www" + std::string(webPath));
  }

  test::SiteFixture site;
};

TEST_F(MakeJsTest, OnlyToJsPublishesAndAnEmptySelectionIsAsked) {
  label("a", {.css = u"A", .name = u"a"});
  // Only the exact action "ToJS" publishes. "ToAll" and the lower-case "tojs" write nothing and
  // answer nothing.
  EXPECT_EQ(makeJs(u"ToAll", u"templets/Model/a.xml"), u"");
  EXPECT_EQ(makeJs(u"tojs", u"templets/Model/a.xml"), u"");
  EXPECT_EQ(makeJs(u"ToJS", u""), u"<br><li>请先选定信息！</li><br><a href=> 返 回 </a>");
  EXPECT_FALSE(site.exists("/js/a.js"));
}

TEST_F(MakeJsTest, TheScriptFileIsOneDocumentWrite) {
  // A class block label: its options are put into the block tag and the block is rendered. The
  // backslash after each item is escaped, or the last one would run the string on past its end.
  label("classes", {.type = u"2",
                    .css = u"[vaxorc]<a href='[ShowClassLink]'>[ShowClassName]</a>\r\n"
                           u"\\[/vaxorc]",
                    .attr = u"0,0,,,,,",
                    .name = u"Classes"});
  EXPECT_EQ(makeJs(u"ToJS", u"/templets/Model/classes.xml"),
            std::u16string(kRow) +
                u"<a href=/js/classes.js target='_blank' >/js/classes.js</a>：已生成！</td></tr>");
  // The label has no CodeEncoding, so the script is expected in GB2312. In it, quotes become \',
  // the backslash is doubled, and the CRLF inside the block is gone.
  EXPECT_EQ(decodeText(bytes("/js/classes.js"), "gb2312"),
            std::u16string(kStamp) +
                u"document.write ('<a href=\\'/news/index.html\\'>新闻</a>\\\\"
                u"<a href=\\'/its/index.html\\'>It\\'s</a>\\\\');");
}

TEST_F(MakeJsTest, ListsOfPathsAndPlainFilesInTheLabelsCharset) {
  // "gb" has a CodeName and an extFile, so it yields both a document.write script and a plain .htm
  // file. The plain file keeps quotes unescaped and is not wrapped. "u8" has no name, so it yields
  // only the .txt, encoded as its CodeEncoding says.
  label("gb", {.css = u"<b>中文'标签'</b>", .name = u"gb", .extFile = u"htm"}, "gb2312");
  label("u8", {.css = u"<b>中文 ü</b>", .extFile = u"txt", .encoding = u"utf-8"});
  const std::u16string response =
      makeJs(u"ToJS", u"/templets/Model/gb.xml, /templets/Model/u8.xml");
  EXPECT_NE(response.find(u"/js/gb.js</a>：已生成！"), std::u16string::npos);
  EXPECT_NE(response.find(u"/js/gb.htm</a>：已生成！"), std::u16string::npos);
  EXPECT_NE(response.find(u"/js/u8.txt</a>：已生成！"), std::u16string::npos);
  EXPECT_FALSE(site.exists("/js/u8.js"));  // no CodeName: no script file

  EXPECT_EQ(
      bytes("/js/gb.js"),
      encodeText(std::u16string(kStamp) + u"document.write ('<b>中文\\'标签\\'</b>');", "gb2312"));
  EXPECT_EQ(bytes("/js/gb.htm"),
            encodeText(std::u16string(kStamp) + u"<b>中文'标签'</b>", "gb2312"));
  EXPECT_EQ(bytes("/js/u8.txt"), toUtf8(std::u16string(kStamp) + u"<b>中文 ü</b>"));
}

TEST_F(MakeJsTest, AFolderSpelledOtherwiseKeepsItsFoldersInTheStem) {
  test::writeFile(site.webRoot() / "Templets" / "Model" / "news.xml",
                  test::labelDocument({.css = u"N", .name = u"n"}));
  makeJs(u"ToJS", u"/Templets/Model/news.xml");
  // A path under "Templets" rather than the lower-case "templets" keeps its folders in the output
  // path.
  EXPECT_TRUE(site.exists("/js/Templets/Model/news.js"));
}

TEST_F(MakeJsTest, UnreadableLabelsAreShownAndTheRestPublished) {
  label("ok", {.css = u"OK", .name = u"ok"});
  test::writeFile(site.webRoot() / "templets" / "Model" / "bad.xml", "<Label>");
  // The missing file and the broken file each add an error text followed by the no-script-name
  // row. ok.xml is still published, and no page events are raised.
  const std::u16string response = makeJs(
      u"ToJS", u"/templets/Model/missing.xml,/templets/Model/bad.xml,/templets/Model/ok.xml");
  const std::u16string noScript =
      std::u16string(kRow) + u"此模块没有JS文件名，不能生成JS文件！</td></tr>";
  EXPECT_TRUE(response.starts_with(u"看来出现了一个错误： ")) << test::u8(response);
  std::size_t first = response.find(noScript);
  ASSERT_NE(first, std::u16string::npos);
  EXPECT_NE(response.find(u"看来出现了一个错误： ", first), std::u16string::npos);
  EXPECT_NE(response.find(noScript, first + 1), std::u16string::npos);
  EXPECT_TRUE(site.exists("/js/ok.js"));
  EXPECT_TRUE(site.page().events().empty());
}

TEST_F(MakeJsTest, APathWithoutExtensionStopsTheList) {
  test::writeFile(site.webRoot() / "templets" / "Model" / "noext",
                  test::labelDocument({.css = u"X", .name = u"x"}));
  label("later", {.css = u"L", .name = u"later"});
  const std::u16string response = makeJs(u"ToJS", u"templets/Model/noext,templets/Model/later.xml");
  // The response ends with the routine trailer and later.xml is never published, so processing
  // stops at the extensionless path.
  EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_makejs")) << test::u8(response);
  EXPECT_FALSE(site.exists("/js/later.js"));
}

}  // namespace
}  // namespace vaxor
