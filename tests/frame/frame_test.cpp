/*
 * Tests the Frame that the component shares. It covers the fixed version text, the SiteConfig read
 * at setup, how failures are reported to both the response and the event log, the Log file, and
 * the class-id helpers that walk ArticleClass by ParentID. A reported failure gives exactly one "
 * Error " fragment in the response and one event entry, while a PassThrough error is rethrown
 * instead. ClassTreeTest seeds a small tree of its own, and its sunClassId helper reads the
 * rewritten first argument.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;
using test::SiteOptions;

TEST(Frame, VersionIsFixed) {
  SiteFixture site;
  EXPECT_EQ(site.call(u"version").str(), u"4.1 β");
}

TEST(Frame, SyscodeReadsTheConfigurationOnce) {
  SiteFixture site;
  const frame::SiteConfig& config = site.component().frame().config;
  EXPECT_EQ(config.SiteName.str(), u"示例网站");
  EXPECT_EQ(config.MakeArticleNum.integer(), 20);
  EXPECT_EQ(config.MakeFileNameFormat.str(), u"1");
  EXPECT_TRUE(config.serverDialect());
  // Changing the table and calling syscode again leaves the loaded config as it was. This shows
  // the config is read once, and that syscode writes nothing and sets no fpath.
  site.sql("UPDATE Config SET SiteName='changed'");
  site.call(u"syscode");
  EXPECT_EQ(config.SiteName.str(), u"示例网站");
  EXPECT_EQ(site.takeResponse(), u"");
  EXPECT_EQ(site.page().session().get(u"fpath").str(), u"");
}

TEST(Frame, FailuresAreReportedOnceInTheEventLogAndTheResponse) {
  // With no connection, sysend fails inside dbconnend. The response and the event log each get
  // that failure once.
  SiteFixture site(SiteOptions{.connect = false});
  site.call(u"sysend");
  std::u16string response = site.takeResponse();
  EXPECT_TRUE(response.starts_with(u" Error ")) << test::u8(response);
  EXPECT_TRUE(response.ends_with(u" Routine : zlotManadminclass.dbconnend"));
  EXPECT_EQ(response.find(u" Error ", 1), std::u16string::npos);
  ASSERT_EQ(site.page().events().size(), 1u);
  const EventEntry& entry = site.page().events()[0];
  EXPECT_EQ(entry.type, EventType::Error);
  // The event entry starts with "vaxor" and the error number and carries " LINE #", while the
  // response fragment starts with " Error ".
  EXPECT_TRUE(entry.text.starts_with(u"vaxor424 "));
  EXPECT_NE(entry.text.find(u" LINE #"), std::u16string::npos);
  EXPECT_TRUE(entry.text.ends_with(u" Routine : zlotManadminclass.dbconnend"));
}

TEST(Frame, ReportFormatsMatchTheConvention) {
  SiteFixture site;
  frame::Frame& frame = site.component().frame();
  frame.report(ScriptError(-2147217900, u"boom", std::source_location()), u"zolcode.zolt_x");
  EXPECT_EQ(site.takeResponse(), u" Error boom LINE0 Routine : zolcode.zolt_x");
  EXPECT_EQ(site.page().events().back().text,
            u"vaxor-2147217900 boom LINE #0 Routine : zolcode.zolt_x");
}

TEST(Frame, PassThroughFailuresAreNotReported) {
  SiteFixture site;
  frame::Frame& frame = site.component().frame();
  // err::PassThrough escapes guard uncaught, while TypeMismatch is caught and logged, which
  // accounts for the single event.
  EXPECT_THROW(frame.guard(u"x", [] { throw ScriptError(err::PassThrough, u""); }), ScriptError);
  frame.guard(u"x", [] { throw ScriptError(err::TypeMismatch); });
  EXPECT_EQ(site.page().events().size(), 1u);
}

TEST(Frame, AWrongConnectionStringFailsAtFirstUse) {
  SiteFixture site(SiteOptions{.connect = false});
  // A connection string set in the session is not opened by syscode. The failure shows up only at
  // the first query, as one report and one event.
  site.page().session().set(u"connstr", u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb");
  site.call(u"syscode");
  EXPECT_EQ(site.takeResponse(), u"");
  EXPECT_TRUE(site.page().events().empty());
  std::vector<Variant> args{Variant(), Variant(3)};
  site.call(u"Zolt_SunClassID", args);
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_sunClassid"));
  EXPECT_EQ(site.page().events().size(), 1u);
}

TEST(Frame, LogAppendsALineBelowTheWebRoot) {
  SiteFixture site;
  // Log needs the manage folder below the web root. A call with no arguments writes 0 and an empty
  // text. Each line is time, tab, number, tab, text and CRLF, and the time comes from the
  // fixture's clock.
  std::filesystem::create_directories(site.webRoot() / "manage");
  site.call(u"Log");
  site.call(u"Log", {Variant(u"发布完成"), Variant(7)});
  std::u16string log = site.readPage("/manage/log.txt");
  EXPECT_EQ(log, u"2008-05-03 07:04:09\t0\t\r\n2008-05-03 07:04:09\t7\t发布完成\r\n");
}

TEST(Frame, LogWithoutItsFolderFailsTheCall) {
  SiteFixture site;
  // Without the folder, the error leaves the call instead of being reported, so no event is
  // logged.
  EXPECT_THROW(site.call(u"Log", {Variant(u"x")}), ScriptError);
  EXPECT_TRUE(site.page().events().empty());
}

class ClassTreeTest : public ::testing::Test {
 protected:
  ClassTreeTest() {
    // Roots 3, 4 and 9. Under 3 are 5 and 6, under 5 is 7, and under 4 is 8.
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth) VALUES"
        " (3,'a',0,'0',0), (4,'b',0,'0',0), (5,'a1',3,'0,3',1), (6,'a2',3,'0,3',1),"
        " (7,'a1x',5,'0,3,5',2), (8,'b1',4,'0,4',1), (9,'c',0,'0',0)");
  }
  std::u16string sunClassId(const Variant& id, std::u16string_view method = u"Zolt_SunClassID") {
    std::vector<Variant> args{Variant(u"before"), id};
    site.call(method, args);
    return rt::text(args[0]);
  }
  SiteFixture site;
};

// Each id is followed by its direct children only, so 7 never appears under 3. Groups come out in
// reverse order: "3 , 4" gives 4,8 and then 3,5,6. Spaces are dropped, but empty pieces stay
// empty.
TEST_F(ClassTreeTest, SunClassIdListsChildrenGroupByGroup) {
  struct Case {
    Variant id;
    std::u16string expected;
  } cases[] = {
      {Variant(3), u"3,5,6"},
      {Variant(u"9"), u"9"},
      {Variant(u"3 , 4"), u"4,8,3,5,6"},
      {Variant(u"3,,4"), u"4,8,,3,5,6"},
      {Variant(u"3,"), u",3,5,6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sunClassId(c.id), c.expected) << test::u8(c.id);
  }
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ClassTreeTest, EcSunClassIdUsesTheIdAsGiven) {
  // Only a single id is expanded; a list comes back unchanged.
  EXPECT_EQ(sunClassId(Variant(3), u"Zolt_ecSunClassid"), u"3,5,6");
  EXPECT_EQ(sunClassId(Variant(u"3,4"), u"Zolt_ecSunClassid"), u"3,4");
  EXPECT_EQ(sunClassId(Variant(9), u"Zolt_ecSunClassid"), u"9");
}

TEST_F(ClassTreeTest, IdsThatAreNotNumbersAreReportedNotQueried) {
  // Text that is not a list of numbers is reported before any query, and the argument keeps its
  // "before" value.
  for (auto bad : {u"1 or 1=1", u"3' or '1'='1", u"3,x"}) {
    EXPECT_EQ(sunClassId(Variant(bad)), u"before") << test::u8(bad);
    EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_sunClassid"));
  }
  site.call(u"Zolt_PrevClassID", {Variant(u"1;drop table ArticleClass")});
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_prevClassid"));
  site.call(u"Zolt_PrevClassID", {Variant(5)});
  EXPECT_EQ(site.takeResponse(), u"");
}

}  // namespace
}  // namespace vaxor
