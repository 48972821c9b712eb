/*
 * Tests the home page builders. Zolt_Makeindex fills a template's site placeholders and labels and
 * writes the home page at the site root, or below a sub-site's folder when the session selects
 * one. Zolt_Makeecindex writes the shop home page as ecindex. In every case the page name takes
 * its extension from the template's file name, and the response reports each written page. The end
 * of the file checks the helpers that derive the include folder from the CGI path.
 */
#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::PagesTest;
using test::sessionText;

using HomePageTest = PagesTest;

// Returns the argument vector after the call so that a test can see what Zolt_Makeindex wrote back
// into its arguments.
std::vector<Variant> makeIndex(test::SiteFixture& site, std::vector<Variant> args) {
  site.call(u"Zolt_Makeindex", args);
  return args;
}

TEST_F(HomePageTest, FillsThePlaceholdersExpandsTheLabelsAndWritesTheHomePage) {
  templet("/Templets/index.htm",
          u"<title>[SiteName]</title>[zolt]head[/zolt]|[ClassID]|[Incpath]|[SitePath]|[CgiPath]|"
          u"[SiteUrl]|[zolt]menu[/zolt]|[Strsearch]");
  const std::u16string box = searchBox();
  makeIndex(site, {Variant(u"/Templets/index.htm")});
  // [Incpath] becomes cgi/, the last folder of the CGI path /cgi/. The menu label lists two class
  // names, each followed by ';'.
  EXPECT_EQ(site.readPage("/index.htm"),
            std::u16string(kStamp) +
                u"<title>示例网站</title><h1>示例网站</h1>|0|cgi/|/|/cgi/|http://www.example.com/|"
                u"新闻;体育;|" +
                box);
  EXPECT_EQ(site.takeResponse(), u"<tr><td colspan=2 height=23>网站首页 示例网站 " +
                                     published(u"/index.htm", u"：已生成！") + u"<br></td></tr>");
  // Without FTP mirroring the written page stays listed for a later run.
  EXPECT_EQ(sessionText(site, u"fpath"), u"/index.htm");
}

TEST_F(HomePageTest, ThePageTakesTheTemplatesExtension) {
  // An extension after the last dot of the file name is kept. A name with no dot gives the name
  // itself as the extension, even when a folder has a dot in its name. A trailing dot gives html.
  const struct {
    std::string templatePath;
    std::string page;
  } cases[] = {{"/Templets/index.htm", "/index.htm"},
               {"/Templets/home", "/index.home"},
               {"/Templets/home.", "/index.html"},
               {"/Templets.v2/home", "/index.home"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templatePath);
    templet(c.templatePath, u"<p>[SiteName]</p>");
    makeIndex(site, {Variant(fromUtf8(c.templatePath))});
    EXPECT_EQ(site.readPage(c.page), std::u16string(kStamp) + u"<p>示例网站</p>");
    // The response is drained so that each case starts from an empty one.
    site.takeResponse();
  }
}

TEST_F(HomePageTest, WithoutATemplateNothingHappensAndAMissingFileIsReported) {
  // An empty template path and a call with no arguments both do nothing and report nothing.
  makeIndex(site, {Variant(u"")});
  makeIndex(site, {});
  EXPECT_EQ(site.takeResponse(), u"");
  makeIndex(site, {Variant(u"/Templets/none.html")});
  // A template that does not exist is reported under the routine's name, and no page is written.
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_Makeindex"));
  EXPECT_FALSE(site.exists("/index.html"));
}

TEST_F(HomePageTest, ASubSitesHomePageIsBuiltFromItsTemplateBelowItsFolder) {
  templet("/Templets/news.html", u"[SiteName]|[SitePath]|<a href='[SitePath]news/'>[SiteUrl]</a>");
  // With session siteid 1 the sub-site's own template /Templets/news.html is used whatever path is
  // passed, and its page is written below /newssite/.
  site.page().session().set(u"siteid", Variant(1));
  auto args = makeIndex(site, {});
  // With no argument the vector stays empty, so nothing is written back.
  EXPECT_EQ(args.size(), 0u);
  args = makeIndex(site, {Variant(u"/Templets/other.html")});
  // A path argument that was passed is overwritten with the sub-site's template path.
  EXPECT_EQ(args[0].str(), u"/Templets/news.html");
  // On its own, [SitePath] gives /newssite/, while in the link's href the same placeholder comes
  // out as the sub-site's full address; [SiteUrl] gives the bare host followed by a slash.
  EXPECT_EQ(site.readPage("/newssite/index.html"),
            std::u16string(kStamp) +
                u"新闻站|/newssite/|<a href='http://news.example.com/news/'>news.example.com/</a>");
  EXPECT_FALSE(site.exists("/index.html"));

  // Back on the main site the main settings come back.
  site.page().session().set(u"siteid", Variant(0));
  // Session siteid 0 selects the main site again, so [SitePath] is / once more.
  templet("/Templets/index.html", u"[SiteName]|[SitePath]");
  makeIndex(site, {Variant(u"/Templets/index.html")});
  EXPECT_EQ(site.readPage("/index.html"), std::u16string(kStamp) + u"示例网站|/");
}

TEST_F(HomePageTest, TheShopHomePageIsWrittenAsEcindex) {
  templet("/Templets/shop.htm", u"<p>[SiteName] [ClassID] [Incpath]</p>");
  site.call(u"Zolt_Makeecindex", {Variant(u"/Templets/shop.htm")});
  // The shop page keeps the template's .htm extension and fills [ClassID] with 0 and [Incpath]
  // with cgi/.
  EXPECT_EQ(site.readPage("/ecindex.htm"), std::u16string(kStamp) + u"<p>示例网站 0 cgi/</p>");
  EXPECT_EQ(site.takeResponse(), u"<tr><td colspan=2 height=23>电子商务首页" +
                                     published(u"/ecindex.htm", u"：已生成！") + u"</td></tr>");
  // Without a template argument nothing is written and nothing is reported.
  site.call(u"Zolt_Makeecindex", {});
  EXPECT_EQ(site.takeResponse(), u"");
}

// includeFolder keeps the last folder of the CGI path with its slash, and gives '/' when there is
// no folder before the last slash. classIncludePath climbs one '../' for each level of the class
// folder: news/china has two levels, so the result is ../../cgi/.
TEST(IncludeFolderTest, IsTheFolderBeforeTheLastSlashOfCgiPath) {
  EXPECT_EQ(publish::includeFolder(u"/cgi/"), u"cgi/");
  EXPECT_EQ(publish::includeFolder(u"/a/b/"), u"b/");
  EXPECT_EQ(publish::includeFolder(u"/"), u"/");
  EXPECT_EQ(publish::includeFolder(u"cgi"), u"/");
  EXPECT_EQ(publish::classIncludePath(u"news", u"/cgi/"), u"../cgi/");
  EXPECT_EQ(publish::classIncludePath(u"news/china", u"/cgi/"), u"../../cgi/");
}

}  // namespace
}  // namespace vaxor
