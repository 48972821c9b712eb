/*
 * Tests GetChildSiteInfo, which switches the frame configuration to a sub-site from the site
 * table, and the link rewriting applied to pages written while a sub-site is active. The fixture
 * inserts classes whose file paths the sub-sites own and two sites stored in different forms.
 * GetChildSiteInfo returns the layout path through its first argument and replaces SiteName,
 * SiteUrl and SitePath. An id of 0 falls back to the session's siteid, and an empty id with siteid
 * 0 restores the main configuration. SafeURL is checked on its own.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "tests/support/publish_testing.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::sessionText;
using test::SiteFixture;

class SubSiteTest : public ::testing::Test {
 protected:
  SubSiteTest() {
    // Site 1 stores a bare domain and a path without slashes, and site 2 stores a full https
    // address with a trailing slash. The tests see both forms normalised: SitePath slashed on both
    // sides and SiteUrl ending in one slash.
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, filepath) VALUES"
        " (1,'新闻',0,'news/'), (2,'体育',0,'sport/'), (3,'本地',1,'news/local/'),"
        " (4,'关于',0,'about/');"
        "INSERT INTO site (id, classid, sitename, domainname, path, sitelayoutpath) VALUES"
        " (1,1,'新闻站','news.example.com','newssite','/Templets/news.html'),"
        " (2,2,'体育站','https://sport.example.com/','sportsite/','/Templets/sport.html');");
  }
  const frame::SiteConfig& config() { return site.component().frame().config; }
  std::u16string switchTo(const Variant& id) {
    // The first argument receives the layout path; the id goes second.
    std::vector<Variant> args{Variant(u""), id};
    site.call(u"GetChildSiteInfo", args);
    return rt::text(args[0]);
  }
  SiteFixture site;
};

TEST_F(SubSiteTest, SwitchesTheSiteSettingsOnceHoweverOftenItIsCalled) {
  EXPECT_EQ(switchTo(Variant(1)), u"/Templets/news.html");
  EXPECT_EQ(config().SiteName.str(), u"新闻站");
  EXPECT_EQ(config().SiteUrl.str(), u"news.example.com/");
  EXPECT_EQ(config().SitePath.str(), u"/newssite/");
  // Switching to the same site again leaves SitePath as it is rather than prefixing it twice.
  switchTo(Variant(1));
  EXPECT_EQ(config().SitePath.str(), u"/newssite/");
  // With id 0 the sub-site is taken from the session's siteid, given here as the string "2".
  site.page().session().set(u"siteid", Variant(u"2"));
  EXPECT_EQ(switchTo(Variant(0)), u"/Templets/sport.html");
  EXPECT_EQ(config().SitePath.str(), u"/sportsite/");
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(SubSiteTest, WithoutASubSiteTheMainConfigurationComesBack) {
  switchTo(Variant(1));
  site.page().session().set(u"fpath", Variant(u"/x.html"));
  site.page().session().set(u"siteid", Variant(0));
  switchTo(Variant());
  EXPECT_EQ(config().SitePath.str(), u"/");
  EXPECT_EQ(config().SiteName.str(), u"示例网站");
  // Going back to the main configuration also clears the session's fpath list.
  EXPECT_EQ(sessionText(site, u"fpath"), u"");
  switchTo(Variant(2));
  EXPECT_EQ(config().SitePath.str(), u"/sportsite/");
}

TEST_F(SubSiteTest, AnUnknownSubSiteEndsThePage) {
  EXPECT_THROW(switchTo(Variant(99)), PageEnded);
  EXPECT_EQ(site.takeResponse(), u"不存在的站点");
  // A non-numeric id raises a ScriptError instead of the "no such site" answer.
  EXPECT_THROW(switchTo(Variant(u"1 or 1=1")), ScriptError);
}

TEST_F(SubSiteTest, AFinishedPagePointsItsClassLinksAtTheirDomains) {
  site.page().session().set(u"siteid", Variant(1));
  switchTo(Variant(0));
  std::u16string page =
      u"<a href=\"/newssite/news/2008/1.html\">1</a><a href=\"/newssite/news/\">新闻</a>"
      u"<a href=\"/newssite/sport/x.html\">x</a><a href=\"/newssite/about/\">关于</a>";
  std::vector<Variant> args{Variant(u"/newssite/index.html"), Variant(page)};
  site.call(u"Zolt_WriteToHtml", args);
  std::u16string rewritten =
      u"<a href=\"http://news.example.com/news/2008/1.html\">1</a>"
      u"<a href=\"http://news.example.com/news/\">新闻</a>"
      u"<a href=\"https://sport.example.com/sport/x.html\">x</a>"
      u"<a href=\"http://www.example.com/about/\">关于</a>";
  EXPECT_EQ(args[1].str(), rewritten);
  EXPECT_EQ(site.readPage("/newssite/index.html"), std::u16string(kStamp) + rewritten);
  std::u16string response = site.takeResponse();
  // Each rewritten class folder is answered as one line before the usual link of the written page.
  for (auto line : {u"/newssite/news/ -> http://news.example.com/news/<br>",
                    u"/newssite/sport/ -> https://sport.example.com/sport/<br>",
                    u"/newssite/about/ -> http://www.example.com/about/<br>"}) {
    EXPECT_NE(response.find(line), std::u16string::npos) << test::u8(line);
  }
  EXPECT_TRUE(response.ends_with(
      u"<a href=/newssite/index.html target='_blank' >/newssite/index.html</a>：已生成！"));
}

TEST_F(SubSiteTest, OnTheMainSitePagesAreLeftAlone) {
  Variant page(u"<a href=\"/news/\">");
  std::vector<Variant> args{page};
  // On the main site ChangeChildSiteInfo returns empty and leaves its argument unchanged.
  EXPECT_TRUE(site.call(u"ChangeChildSiteInfo", args).isEmpty());
  EXPECT_EQ(args[0].str(), page.str());
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST(SafeURL, MakesDoubledSlashesSingleExceptAfterTheScheme) {
  SiteFixture site;
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"http://a.com//news//x.html", u"http://a.com/news/x.html"},
      {u"https://a.com//news/", u"https://a.com/news/"},
      {u"/news///x.html", u"/news//x.html"},
      {u"news/x.html", u"news/x.html"},
  };
  // "/news///x.html" becoming "/news//x.html" shows that a single pass replaces non-overlapping
  // pairs, so three slashes leave two. A scheme's "//" is kept.
  for (const auto& c : cases) {
    std::vector<Variant> args{Variant(c.in)};
    EXPECT_EQ(site.call(u"SafeURL", args).str(), c.out);
    // The argument is changed in place as well as returned.
    EXPECT_EQ(args[0].str(), c.out);
  }
}

}  // namespace
}  // namespace vaxor
