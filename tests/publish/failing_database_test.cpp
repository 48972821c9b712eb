// A page whose building met a failure of the database is not written over the published one; the
// failure is reported, naming what failed but not the statement, which goes to the event log.

#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using FailingDatabase = test::PagesTest;

TEST_F(FailingDatabase, APageBuiltFromAFailingDatabaseIsNotWritten) {
  site.dir().write("www/index.htm", "GOOD PAGE");
  // The class-bound label reads its class; without the table that fails.
  label("bound", {.type = u"1", .css = u"<b>[ClassName]</b>", .attr = u"1"});
  templet("/Templets/index.htm", u"<title>[SiteName]</title>[zolt]bound[/zolt]");
  site.sql("ALTER TABLE ArticleClass RENAME TO ArticleClassGone");
  site.newPage();

  site.call(u"Zolt_Makeindex", {Variant(u"/Templets/index.htm")});
  EXPECT_EQ(test::readFile(site.webRoot() / "index.htm"), "GOOD PAGE");
  const std::u16string response = site.takeResponse();
  EXPECT_NE(response.find(u" Error no such table: ArticleClass LINE"), std::u16string::npos)
      << test::u8(response);
  EXPECT_NE(response.find(u"The page /index.htm was not written"), std::u16string::npos)
      << test::u8(response);
  // No statement in the page; the event log has it.
  EXPECT_EQ(rt::InStr(1, response, u"select", true), 0) << test::u8(response);
  bool logged = false;
  for (const EventEntry& entry : site.page().events()) {
    logged = logged || entry.text.find(u"(SQL: select ClassName") != std::u16string::npos;
  }
  EXPECT_TRUE(logged);

  // The next page of the same object is built afresh.
  site.sql("ALTER TABLE ArticleClassGone RENAME TO ArticleClass");
  site.call(u"Zolt_Makeindex", {Variant(u"/Templets/index.htm")});
  EXPECT_EQ(site.readPage("/index.htm"),
            std::u16string(test::kStamp) + u"<title>示例网站</title><b>新闻</b>");
}

TEST_F(FailingDatabase, NothingIsWrittenFromASiteDatabaseThatDidNotOpen) {
  site.dir().write("www/index.htm", "GOOD PAGE");
  templet("/Templets/index.htm", u"<title>[SiteName]</title>");
  site.dir().write("site.db", "this is no database, only some text of the same kind of length");
  site.newPage();
  site.call(u"Zolt_Makeindex", {Variant(u"/Templets/index.htm")});
  EXPECT_EQ(test::readFile(site.webRoot() / "index.htm"), "GOOD PAGE");
  EXPECT_NE(site.takeResponse().find(u"was not written"), std::u16string::npos);
}

}  // namespace
}  // namespace vaxor
