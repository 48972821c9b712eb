/*
 * Tests of Zolt_Makeclass on PagesTest's site. ClassPageTest writes a class template that uses the
 * class placeholders and the head label. The tests check the filled page, the response line and
 * ToHtml flag of each class, and reports for unset or missing templates while the run goes on.
 * They also cover "all" and template caching, rejecting class lists that are not whole numbers,
 * pages on demand, and sub-site publishing.
 */
#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::PagesTest;
using test::sessionText;

class ClassPageTest : public PagesTest {
 protected:
  ClassPageTest() {
    // [Strpath,>>,_blank] gives the linked path; [Strpath,x] adds nothing to the expected page.
    templet("/Templets/class.html",
            u"<title>[ClassName]-[RootClassName]-[SiteName]</title>[Strpath,>>,_blank][Strpath,x]"
            u"|[ClassID]|[Incpath]|[SitePath]|[CgiPath]|[SiteUrl]|[zolt]head[/zolt]");
  }
  // The arguments go in the order class ids, action, page number.
  void makeClass(Variant ids, Variant action = Variant(u""), Variant pageNumber = Variant(0)) {
    site.call(u"Zolt_Makeclass", {std::move(ids), std::move(action), std::move(pageNumber)});
  }
  // The using declaration keeps PagesTest's published(path, text) visible beside this overload.
  int published(int classId) { return rt::CLng(classField(classId, "ToHtml")); }
  using PagesTest::published;
};

TEST_F(ClassPageTest, FillsTheClassPlaceholdersAndMarksTheClassPublished) {
  makeClass(Variant(2));
  EXPECT_EQ(site.readPage("/news/china/index.html"),
            std::u16string(kStamp) +
                u"<title>国内-新闻-示例网站</title>>><a href='/news/index.html' _blank>新闻</a>>>"
                u"<a href='/news/china/index.html' _blank>国内</a>|2|../../cgi/|/|/cgi/|"
                u"http://www.example.com/|<h1>示例网站</h1>");
  // The response holds one line per class: its name, 栏目：, a link to the page and 已生成！.
  EXPECT_EQ(site.takeResponse(),
            u"国内栏目：" + published(u"/news/china/index.html", u"：已生成！") + u"<br><br>");
  EXPECT_EQ(published(2), 1);
  // Publishing a child does not mark its parent.
  EXPECT_EQ(published(1), 0);
  // The run hands its pages to FTP mirroring and empties the list.
  EXPECT_EQ(sessionText(site, u"fpath"), u"");
}

TEST_F(ClassPageTest, TemplateProblemsAreNotedPerClassAndTheRunGoesOn) {
  // An earlier PublishError value is kept, and this run's problems are appended after it.
  site.page().session().set(u"PublishError", Variant(u"earlier<br>"));
  makeClass(Variant(u" 5 , 4,1 "));
  // Spaces around the ids are accepted. The response follows classes 1, 4, 5, not the order 5, 4,
  // 1 that was given.
  EXPECT_EQ(site.takeResponse(),
            u"新闻栏目：" + published(u"/news/index.html", u"：已生成！") +
                u"<br><br>国际栏目：模板不存在！<br><br>体育栏目：模板没有填写！<br><br>");
  EXPECT_EQ(sessionText(site, u"PublishError"),
            u"earlier<br>国际栏目：模板不存在！<br><br>体育栏目：模板没有填写！<br><br>");
  // A class without a template counts as published; one whose file is missing does not.
  EXPECT_EQ(published(5), 1);
  EXPECT_EQ(published(4), 0);
  EXPECT_EQ(published(1), 1);
  EXPECT_FALSE(site.exists("/news/world/index.html"));
}

TEST_F(ClassPageTest, AllPublishesEveryClassWithAFolderInTableOrder) {
  const std::size_t readsBefore = publish::TemplateCache::shared().reads();
  // Class 6 has no folder, so it gets no line and stays unpublished.
  makeClass(Variant(), Variant(u"all"));
  EXPECT_EQ(site.takeResponse(),
            u"新闻栏目：" + published(u"/news/index.html", u"：已生成！") + u"<br><br>国内栏目：" +
                published(u"/news/china/index.html", u"：已生成！") +
                u"<br><br>国际栏目：模板不存在！<br><br>体育栏目：模板没有填写！<br><br>");
  EXPECT_EQ(published(6), 0);
  // Both classes share one template file, read once.
  EXPECT_EQ(publish::TemplateCache::shared().reads() - readsBefore, 1u);
}

TEST_F(ClassPageTest, AChangedTemplateIsReadAgain) {
  const std::size_t readsBefore = publish::TemplateCache::shared().reads();
  makeClass(Variant(1));
  // Rewriting the file between runs makes the cache read it again, which gives two reads.
  templet("/Templets/class.html", u"changed [ClassName]");
  makeClass(Variant(1));
  EXPECT_EQ(site.readPage("/news/index.html"), std::u16string(kStamp) + u"changed 新闻");
  EXPECT_EQ(publish::TemplateCache::shared().reads() - readsBefore, 2u);
}

TEST_F(ClassPageTest, NoClassChosenEndsThePage) {
  // An empty class list ends the page with this message.
  EXPECT_THROW(makeClass(Variant(u""), Variant(u"x")), PageEnded);
  EXPECT_EQ(site.takeResponse(), u"没有选择生成栏目！");
}

TEST_F(ClassPageTest, ClassListsFromTheRequestAreWholeNumbersOnly) {
  // Each list has an item that is not a whole number, or an empty one. Each is reported, and
  // nothing is published.
  for (const char16_t* ids : {u"1,x", u"1 or 1=1", u"1,,2", u"1,2)--", u"x"}) {
    SCOPED_TRACE(test::u8(ids));
    makeClass(Variant(ids));
    const std::u16string response = site.takeResponse();
    EXPECT_TRUE(test::reportedUnder(response, u"zolcode.zolt_Makeclass")) << test::u8(response);
  }
  EXPECT_EQ(published(1), 0);
  EXPECT_FALSE(site.exists("/news/index.html"));
}

TEST_F(ClassPageTest, TheFirstPageOnDemandIsWrittenAndTheBrowserSentToIt) {
  // Page 1 writes the index page and ends the request with a redirect to it.
  EXPECT_THROW(makeClass(Variant(2), Variant(u""), Variant(1)), PageEnded);
  EXPECT_TRUE(site.exists("/news/china/index.html"));
  EXPECT_EQ(site.page().response().redirectUrl(),
            std::optional<std::u16string>(u"/news/china/index.html"));
  EXPECT_EQ(published(2), 1);
}

TEST_F(ClassPageTest, ALaterPageOnDemandWritesNoIndexPage) {
  // A later page writes no index page, yet the class is still marked published.
  makeClass(Variant(2), Variant(u""), Variant(3));
  EXPECT_FALSE(site.exists("/news/china/index.html"));
  EXPECT_EQ(site.takeResponse(), u"国内栏目：<br><br>");
  EXPECT_EQ(published(2), 1);
}

TEST_F(ClassPageTest, ASubSitesClassIsPublishedBelowItsFolderWithItsLinksRewritten) {
  // Site 1 maps to path newssite and domain news.example.com. The links, [SitePath], [SiteUrl] and
  // the head label all take the sub-site's values.
  site.page().session().set(u"siteid", Variant(1));
  makeClass(Variant(2));
  EXPECT_EQ(site.readPage("/newssite/news/china/index.html"),
            std::u16string(kStamp) +
                u"<title>国内-新闻-新闻站</title>>>"
                u"<a href='http://news.example.com/news/index.html' _blank>新闻</a>>>"
                u"<a href='http://news.example.com/news/china/index.html' _blank>国内</a>|2|"
                u"../../cgi/|/newssite/|/cgi/|news.example.com/|<h1>新闻站</h1>");
  EXPECT_FALSE(site.exists("/news/china/index.html"));
}

}  // namespace
}  // namespace vaxor
