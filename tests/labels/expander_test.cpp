/*
 * Tests how Zolt_GotList expands a page: site map, label includes, site placeholders, class
 * blocks, [vaxoru] wrappers and list tags. The fixture has four classes, where Local and World sit
 * under News and Shop links to an outside address. expand passes the page, folder, extension and a
 * class id, and reads the rewritten text back from the first argument. takeResponse collects what
 * the run wrote out, including error reports. The tests also cover include loops, nesting depth,
 * page-size limits and the shared label cache.
 */
#include <gtest/gtest.h>

#include "labels/label_cache.h"
#include "tests/labels/label_files.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::LabelContent;

class ExpanderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, "
        "OrderID, NextID, Child, LinkUrl, filepath, LayoutPath) VALUES "
        "(1, 'News', 0, '0', 0, 1, 1, 2, 1, '', 'news', '/t/class.htm'),"
        "(2, 'Shop', 0, '0', 0, 2, 1, 0, 0, 'http://shop/', 'shop', '/t/c.html'),"
        "(3, 'Local', 1, '0,1', 1, 1, 2, 4, 0, '', 'news/local', '/t/class'),"
        "(4, 'World', 1, '0,1', 1, 1, 3, 0, 0, '', 'news/world', NULL);");
  }

  void label(std::string_view name, const LabelContent& content) {
    test::writeLabel(site.webRoot(), name, content);
  }

  std::u16string expand(std::u16string text, Variant classid = Variant(0)) {
    std::vector<Variant> args{Variant(std::move(text)), Variant(u"news"), Variant(u"html"),
                              std::move(classid)};
    site.call(u"Zolt_GotList", args);
    return args[0].str();
  }

  test::SiteFixture site;
};

TEST_F(ExpanderTest, StepsRunInTheirOrder) {
  // The site map and the labels come before the site placeholders, so their "[SiteName]" is
  // replaced; class blocks come after them, so a class name's "[SiteName]" stays as stored.
  site.sql("UPDATE ArticleClass SET ClassName='Shop [SiteName]' WHERE ClassID=2");
  label("outer", {.css = u"<i>[zolt]inner[/zolt]</i> [SiteName] [vaxoru]<u>[/vaxoru]"});
  label("inner", {.type = u"2",
                  .css = u"[vaxorc][ShowClassName]@[ShowClassLink];[/vaxorc]",
                  .attr = u"0,0,,1,,0,0"});
  // Class links take the extension from LayoutPath, so News links to /news/index.htm, while Shop
  // links to its LinkUrl. [ClassID] becomes the class id passed in, 7.
  EXPECT_EQ(expand(u"[ShowSiteMap]|[zolt]outer[/zolt]|[ClassID]|[SitePath][CgiPath][SiteUrl]",
                   Variant(7)),
            u"<a href='/news'>News</a><br>&nbsp;&nbsp;├&nbsp;<a href='/news/local'>Local</a><br>"
            u"&nbsp;&nbsp;└&nbsp;<a href='/news/world'>World</a><br>"
            u"<a href='/shop'>Shop 示例网站(外)</a><br>|"
            u"<i>News@/news/index.htm;Shop [SiteName]@http://shop/;</i> 示例网站 <u>|7|"
            u"//cgi/http://www.example.com/");
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ExpanderTest, MissingLabelsAndNamesOutsideTheLabelFolder) {
  label("ab", {.css = u"AB"});
  test::writeFile(site.webRoot() / "secret.xml", test::labelDocument({.css = u"SECRET"}));
  test::writeFile(site.webRoot() / "Templets" / "secret.xml",
                  test::labelDocument({.css = u"SECRET"}));
  test::writeFile(site.webRoot() / "Templets" / "Model" / "bad.xml", "<Label><CodeCss>");
  // A missing file, an unparsable file and any name that climbs out of the label folder all give
  // the same not-found marker. The name is the text from the first [zolt] to the first [/zolt]
  // with the tags stripped, so "a[zolt]b" loads label ab. The leftover [/zolt] and the unclosed
  // [zolt] stay as text.
  EXPECT_EQ(expand(u"[zolt]nope[/zolt] [zolt]bad[/zolt] [zolt]../secret[/zolt] "
                   u"[zolt]/../../secret[/zolt] [zolt]a[zolt]b[/zolt] [/zolt] [zolt]open"),
            u"[无此简单标签：nope] [无此简单标签：bad] [无此简单标签：../secret] "
            u"[无此简单标签：/../../secret] AB [/zolt] [zolt]open");
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ExpanderTest, LabelsThatIncludeThemselvesStopWithAMessage) {
  label("self", {.css = u"s([zolt]self[/zolt])"});
  label("ping", {.css = u"ping<[zolt]pong[/zolt]>"});
  label("pong", {.css = u"pong<[zolt]ping[/zolt]>"});
  // A label that several others include is no loop.
  label("shared", {.css = u"#"});
  label("one", {.css = u"1[zolt]shared[/zolt]"});
  label("two", {.css = u"2[zolt]shared[/zolt][zolt]one[/zolt]"});
  // Only a label already open on the current path is a loop. two includes shared and then one,
  // which includes shared again, and this expands in full.
  EXPECT_EQ(expand(u"[zolt]self[/zolt] [zolt]ping[/zolt] [zolt]two[/zolt][zolt]one[/zolt]"),
            u"s([简单标签循环引用：self]) ping<pong<[简单标签循环引用：ping]>> 2#1#1#");
  // A label that doubles itself stops at once instead of growing the page.
  label("double", {.css = u"[zolt]double[/zolt][zolt]double[/zolt]"});
  EXPECT_EQ(expand(u"[zolt]double[/zolt]"),
            u"[简单标签循环引用：double][简单标签循环引用：double]");
}

TEST_F(ExpanderTest, LabelsThatMultiplyThePageStopAtItsLimit) {
  // 40 labels that each include the next one twice would make 2^40 copies of the last one.
  for (int i = 0; i < 40; ++i) {
    const std::u16string next = u"[zolt]d" + fromUtf8(std::to_string(i + 1)) + u"[/zolt]";
    label("d" + std::to_string(i), {.css = u"<" + next + next + u">"});
  }
  label("d40", {.css = u"leaf"});
  const std::u16string page = u"head [zolt]d0[/zolt] tail";
  const std::u16string kept = expand(page);
  // The kept page stays within the limit, and the error names the label whose expansion would pass
  // it.
  EXPECT_LE(kept.size(), ScriptingContext::kDefaultMaxPageCharacters);
  const std::u16string response = site.takeResponse();
  EXPECT_NE(response.find(u" Error Out of memory: the label 'd"), std::u16string::npos)
      << test::u8(response);
  EXPECT_NE(response.find(u"would grow the page beyond 16777216 characters"), std::u16string::npos);
  EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_gotlist"));

  // A lower limit of the page stops it sooner; the same labels within it expand in full.
  site.page().context().maxPageCharacters = 1000;
  expand(page);
  EXPECT_NE(site.takeResponse().find(u"beyond 1000 characters"), std::u16string::npos);
  site.page().context().maxPageCharacters = 10'000'000;
  // d30 to d40 is ten levels, so there are 2^10 = 1024 leaves of "leaf" at 4 units each. The 1023
  // inner labels each add "<" and ">". That gives 1024*4 + 1023*2 = 6142 units.
  EXPECT_EQ(expand(u"[zolt]d30[/zolt]").size(), 1024u * 4 + 1023u * 2);
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ExpanderTest, ADeepChainOfLabelsIsTooDeepNotALoop) {
  for (int i = 0; i < 100; ++i) {
    label("c" + std::to_string(i),
          {.css = u"(" +
                  (i < 99 ? u"[zolt]c" + fromUtf8(std::to_string(i + 1)) + u"[/zolt]" : u"end") +
                  u")"});
  }
  expand(u"[zolt]c0[/zolt]");
  const std::u16string response = site.takeResponse();
  // Nesting stops at 64 labels, so c64 fails, and the message reports depth, not a loop.
  EXPECT_NE(response.find(u" Error Out of stack space: the label 'c64' stands 64 labels deep"),
            std::u16string::npos)
      << test::u8(response);
  EXPECT_EQ(response.find(u"循环引用"), std::u16string::npos);
  // Within the depth the chain expands in full.
  EXPECT_EQ(expand(u"[zolt]c40[/zolt]"),
            std::u16string(60, u'(') + u"end" + std::u16string(60, u')'));
}

TEST_F(ExpanderTest, ClassBoundListLabelsFillTheirClassPlaceholders) {
  const std::u16string css = u"[ClassName]|[ClassMoreLink]|[RootClassName]";
  // The first option picks the class. "3,1,0" gives Local, whose LayoutPath has no dot, so its
  // link ends in index.html. " 4" still reads as 4 and gives World, with an empty link because its
  // LayoutPath is NULL. Both get their root class name, News.
  label("local", {.type = u"1", .css = css, .attr = u"3,1,0"});
  label("world", {.type = u"1", .css = css, .attr = u" 4"});
  // With no class id only [ClassMoreLink] is removed. A label using only [RootClassName], or a
  // label of type 0, is left as written.
  label("none", {.type = u"1", .css = css, .attr = u""});
  label("rootonly", {.type = u"1", .css = u"[RootClassName]", .attr = u"3"});
  label("static", {.type = u"0", .css = css, .attr = u"3"});
  EXPECT_EQ(expand(u"[zolt]local[/zolt] [zolt]world[/zolt] [zolt]none[/zolt] "
                   u"[zolt]rootonly[/zolt] [zolt]static[/zolt]"),
            u"Local|/news/local/index.html|News World||News [ClassName]||[RootClassName] "
            u"[RootClassName] " +
                css);
}

TEST_F(ExpanderTest, ListLabelsCarryTheirOptionsIntoTheBlockTag) {
  // Closing tags alone, so that no block step takes the result.
  label("articles", {.type = u"1", .css = u"<li>[/vaxor]", .attr = u"a,b"});
  label("products", {.type = u"11", .css = u"<p>[/vaxorec]", .attr = u"c"});
  label("classes", {.type = u"2", .css = u"x[/vaxorc]", .attr = u"d"});
  // Types 1 and 11 put "┊" and the options before [/vaxor] and [/vaxorec]. Type 2 puts "┆" and its
  // options before [/vaxorc].
  EXPECT_EQ(expand(u"[zolt]articles[/zolt][zolt]products[/zolt][zolt]classes[/zolt]"),
            u"<li>┊a,b[/vaxor]<p>┊c[/vaxorec]x┆d[/vaxorc]");
}

TEST_F(ExpanderTest, FailuresStopTheExpansionWhereTheyArise) {
  label("typo", {.type = u"one", .css = u"x"});
  label("lost", {.type = u"1", .css = u"[ClassName]", .attr = u"42"});
  struct Case {
    const char16_t* text;
    const char16_t* kept;
  };
  // Each row keeps what the expansion had done before it failed, such as [SiteName] already
  // replaced or the first class block already rendered. The failure comes from a closing tag ahead
  // of its opening one, too few options, or a missing option separator.
  const Case cases[] = {
      {u"[zolt]typo[/zolt]", u"[zolt]typo[/zolt]"},
      {u"a[zolt]lost[/zolt]", u"a[zolt]lost[/zolt]"},
      {u"[SiteName][/vaxorc] [vaxorc]x┆0,0,,,,,[/vaxorc]",
       u"示例网站[/vaxorc] [vaxorc]x┆0,0,,,,,[/vaxorc]"},
      {u"[vaxorc]x┆0,0,,,,,[/vaxorc] [/vaxorc][vaxorc]", u"xx [/vaxorc][vaxorc]"},
      {u"[vaxorc]x┆0,0,,,,,[/vaxorc][vaxorc]y┆0[/vaxorc]", u"xx[vaxorc]y┆0[/vaxorc]"},
      {u"[vaxorc]x[/vaxorc]", u"[vaxorc]x[/vaxorc]"},
      {u"[/vaxoru][vaxoru]", u"[/vaxoru][vaxoru]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.text), c.kept) << test::u8(c.text);
    std::u16string response = site.takeResponse();
    EXPECT_TRUE(response.starts_with(u" Error ")) << test::u8(response);
    EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_gotlist")) << test::u8(response);
    EXPECT_EQ(response.find(u" Error ", 1), std::u16string::npos);
  }
}

TEST_F(ExpanderTest, TagsThatOnlyOpenStay) {
  // Opening tags without a closing tag are not expanded and raise no error.
  EXPECT_EQ(expand(u"[vaxorc]a┆0,0,0,0,0,0,0 [vaxoru]b [/zolt]"),
            u"[vaxorc]a┆0,0,0,0,0,0,0 [vaxoru]b [/zolt]");
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ExpanderTest, IdenticalTagsAreRenderedOnce) {
  // A class block whose reference class has lost its parent says so each time it renders.
  site.sql(
      "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, RootID) VALUES (9, 'L', 99, 9)");
  const std::u16string tag = u"[vaxorc][ShowClassName]┆9,4,,,,,[/vaxorc]";
  // Every copy of a tag is replaced at once, so the two identical blocks render once and the
  // missing-parent message appears a single time.
  EXPECT_EQ(expand(u"<" + tag + u"><" + tag + u">"), u"<><>");
  EXPECT_EQ(site.takeResponse(),
            u"<font color=red>(所调用的栏目模块中引用的父级栏目不存在)</font>");
}

TEST_F(ExpanderTest, StoredTextNeverBecomesALabel) {
  label("x", {.css = u"LOADED"});
  site.sql("UPDATE ArticleClass SET ClassName='[zolt]x[/zolt]' WHERE ClassID=3");
  label("bound", {.type = u"1", .css = u"[ClassName]", .attr = u"3"});
  // A stored class name shaped like a label include comes out with its brackets written as &#91;.
  // This holds in a bound list label, a class block and the site map, so no later step reads it as
  // a tag.
  EXPECT_EQ(expand(u"[zolt]bound[/zolt] [vaxorc][ShowClassName]┆1,0,,,,,[/vaxorc] [ShowSiteMap]"),
            u"&#91;zolt]x&#91;/zolt] &#91;zolt]x&#91;/zolt]World "
            u"<a href='/news'>News</a><br>&nbsp;&nbsp;├&nbsp;<a href='/news/local'>&#91;zolt]x"
            u"&#91;/zolt]</a><br>&nbsp;&nbsp;└&nbsp;<a href='/news/world'>World</a><br>"
            u"<a href='/shop'>Shop(外)</a><br>");
}

TEST_F(ExpanderTest, LabelFilesAreParsedOncePerChangeAcrossPages) {
  std::u16string page;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "l" + std::to_string(i);
    label(name, {.css = fromUtf8(name)});
    page += u"[zolt]" + fromUtf8(name) + u"[/zolt]";
  }
  const std::size_t before = labels::LabelCache::shared().parses();
  for (int run = 0; run < 3; ++run) {
    site.newPage();
    EXPECT_TRUE(expand(page).starts_with(u"l0l1l2"));
  }
  // Twenty labels over three fresh pages cost twenty parses, so the cache keeps each parsed file
  // across pages.
  EXPECT_EQ(labels::LabelCache::shared().parses() - before, 20u);
}

}  // namespace
}  // namespace vaxor
