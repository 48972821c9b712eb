// Which articles a list shows, and in which order: the options of the label, in both SQL
// dialects, and labels whose options try to change the statement.

#include <utility>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "tests/render/list_fixture.h"

namespace vaxor {
namespace {

using test::ListLabelOptions;
using test::runList;
using test::SiteFixture;
using test::SiteOptions;

// Classes: 1 with the child 2 and the grandchild 3; 12, an outside link under 1; 11 and its
// child 14, whose path "0,11,13" holds "1," without naming 1. Articles 1..13 with one thing
// each that a filter can pick out.
void arrangeSite(SiteFixture& site) {
  // Article 6 is unpublished and 7 is deleted, so no list shows them; 2, 5 and 12 are pinned.
  // Levels are stored as text, among them '1,2' and '%', so whole-element matching can be told
  // apart from substring or pattern matching.
  site.sql(R"SQL(
    INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, Child, LinkUrl)
      VALUES (1, 'one', 0, '0', 0, 2, ''), (2, 'two', 1, '0,1', 1, 1, ''),
             (3, 'three', 2, '0,1,2', 2, 0, ''), (11, 'eleven', 0, '0,11', 1, 0, ''),
             (12, 'outside', 1, '0,1', 1, 0, 'http://elsewhere/'),
             (14, 'fourteen', 11, '0,11,13', 2, 0, '');
    INSERT INTO Article (ArticleID, Classid, Title, Passed, Deleted, OnTop, SpecialID, InfoType,
                         Hits, Elite, InfoLevel, UpdateTime, DefaultPicUrl, UploadFiles)
      VALUES (1, 1, 'a', 1, 0, 0, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL),
             (2, 2, 'b', 1, 0, 1, 0, 1, 5, 0, '1', '2008-04-01 10:00:00', '', NULL),
             (3, 3, 'c', 1, 0, 0, 7, 1, 500, 0, '1', '2008-05-02 10:00:00', 'p.jpg', NULL),
             (4, 11, 'd', 1, 0, 0, 0, 2, 5, 1, '2', '2008-05-02 10:00:00', '', 'x.jpg'),
             (5, 12, 'e', 1, 0, 1, 0, 1, 100, 0, '1,2', '2007-01-01 10:00:00', '', NULL),
             (6, 1, 'f', 0, 0, 0, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL),
             (7, 1, 'g', 1, 1, 0, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL),
             (8, 2, 'h', 1, 0, 0, 7, 2, 99, 1, '%', '2008-05-03 07:00:00', 'q.gif', 'y.doc'),
             (9, 3, 'i', 1, 0, 0, 0, 1, 5, 0, '1', '2008-03-01 10:00:00', '', NULL),
             (10, 1, 'j', 1, 0, 0, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL),
             (11, 2, 'k', 1, 0, 0, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL),
             (12, 11, 'l', 1, 0, 1, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL),
             (13, 14, 'm', 1, 0, 0, 0, 1, 5, 0, '1', '2008-05-01 10:00:00', '', NULL);
  )SQL");
}

// Renders the list and returns only its block; with the default template each shown article adds
// its id and a comma, so the selection and its order can be read straight from the result.
std::u16string ids(SiteFixture& site, const ListLabelOptions& options,
                   std::u16string_view itemTemplate = u"[ShowInfoID],") {
  return runList(site, itemTemplate, options).block;
}

TEST(ListSelection, BothDialectsSelectTheSameArticlesInTheSameOrder) {
  SiteFixture server;
  // The same rows in a second site using the other SQL dialect; every case below must give
  // identical text from both sites.
  SiteFixture fileDatabase(SiteOptions{.serverDialect = false});
  arrangeSite(server);
  arrangeSite(fileDatabase);
  struct Case {
    const char* what;
    ListLabelOptions options;
    std::u16string_view itemTemplate;
    std::u16string_view expected;
  };
  auto with = [](auto change) {
    ListLabelOptions o;
    change(o);
    return o;
  };
  // Newest means highest id here: after the pinned 12, 5 and 2 (also by id, so 5 from 2007
  // precedes 2), ids run down from 13. Hot keeps 5 and 3, with 100 and 500 hits, and drops 8 with
  // 99. The level ' 2 ' is trimmed and matches 4's '2' and 5's '1,2'. Recent drops 5, 2 and 9, the
  // ones with the oldest update times.
  const Case cases[] = {
      // Published and not deleted; pinned first, then the newest.
      {"all", {}, u"[ShowInfoID],", u"12,5,2,13,11,10,9,8,4,3,1,"},
      {"class alone", with([](auto& o) { o.classId = u"1"; }), u"[ShowInfoID],", u"10,1,"},
      // Descendants by parent and by whole elements of the path: "0,11,13" is not below 1.
      {"class with descendants", with([](auto& o) {
         // Descendants reached are 2 and 3 by parent and 12, whose outside link does not keep its
         // article 5 out of the list.
         o.classId = u"1";
         o.includeChild = u"1";
       }),
       u"[ShowInfoID],", u"5,2,11,10,9,8,3,1,"},
      {"special", with([](auto& o) { o.specialId = u"7"; }), u"[ShowInfoID],", u"8,3,"},
      {"type", with([](auto& o) { o.infoType = u"2"; }), u"[ShowInfoID],", u"8,4,"},
      {"hot", with([](auto& o) { o.hot = u"1"; }), u"[ShowInfoID],", u"5,3,"},
      {"elite", with([](auto& o) { o.elite = u"1"; }), u"[ShowInfoID],", u"8,4,"},
      {"level", with([](auto& o) { o.infoLevel = u" 2 "; }), u"[ShowInfoID],", u"5,4,"},
      // The level is matched as written: "%" only where a level holds a percent sign.
      {"level wildcard", with([](auto& o) { o.infoLevel = u"%"; }), u"[ShowInfoID],", u"8,"},
      {"recent", with([](auto& o) { o.dateNum = u"2"; }), u"[ShowInfoID],",
       u"12,13,11,10,8,4,3,1,"},
      {"second key", with([](auto& o) {
         // The second key sorts within the pinned and unpinned groups: pinned 5 with 100 hits
         // precedes 12 and 2, then 3 with 500 and 8 with 99, and ties at 5 hits fall back to
         // descending id. Without orderType the title key in the next case runs ascending.
         o.orderField = u"Hits";
         o.orderType = u"desc";
       }),
       u"[ShowInfoID],", u"5,12,2,3,8,13,11,10,9,4,1,"},
      {"second key ascending", with([](auto& o) { o.orderField = u"title"; }), u"[ShowInfoID],",
       u"2,5,12,1,3,4,8,9,10,11,13,"},
      // A direction without a second key has nothing to apply to.
      {"direction alone", with([](auto& o) { o.orderType = u"desc"; }), u"[ShowInfoID],",
       u"12,5,2,13,11,10,9,8,4,3,1,"},
      {"pictures", {}, u"[ShowInfoID][ShowImg,0],", u"8/q.gif,3/p.jpg,"},
      {"uploads", {}, u"[ShowInfoID][ShowAutoThumb,0],", u"4/x.jpg,"},
      {"pictures and uploads", {}, u"[ShowInfoID][ShowImg,0][ShowAutoThumb,0],", u""},
      {"limit", with([](auto& o) { o.articleNum = u"3"; }), u"[ShowInfoID],", u"12,5,2,"},
  };
  // The item template also selects: [ShowImg] keeps only articles with a DefaultPicUrl, and
  // [ShowAutoThumb] keeps only 4, whose upload is x.jpg; 8's upload y.doc does not count, so no
  // article meets both.
  for (const Case& c : cases) {
    EXPECT_EQ(test::u8(ids(server, c.options, c.itemTemplate)), test::u8(c.expected)) << c.what;
    EXPECT_EQ(test::u8(ids(fileDatabase, c.options, c.itemTemplate)), test::u8(c.expected))
        << c.what;
  }
  // Neither site wrote anything to the response across all cases, so no case was reported as a
  // failure.
  EXPECT_EQ(test::u8(server.takeResponse()), "");
  EXPECT_EQ(test::u8(fileDatabase.takeResponse()), "");
}

TEST(ListSelection, AClassThatHasGoneGivesTheMessageAndEveryArticle) {
  SiteFixture site;
  arrangeSite(site);
  ListLabelOptions o;
  o.classId = u"99";
  // Class 99 does not exist: the message is written first and the list falls back to every
  // article, the same ones as the 'all' case.
  EXPECT_EQ(
      test::u8(ids(site, o)),
      "找不到指定的栏目，可能已经被管理员删除！请重新生成信息模块代码。12,5,2,13,11,10,9,8,4,3,1,");
  // A grid starts the block afresh; an empty list drops the message.
  o.columns = u"2";
  EXPECT_EQ(ids(site, o, u"").find(u"找不到"), std::u16string::npos);
  o.columns = u"1";
  // Type 9 matches no article, so the block is empty, the message included.
  o.infoType = u"9";
  EXPECT_EQ(test::u8(ids(site, o)), "");
}

TEST(ListSelection, NormalisedOptionsAreWrittenBack) {
  SiteFixture site;
  arrangeSite(site);
  ListLabelOptions o;
  o.classId = o.specialId = o.infoType = o.perPage = o.columns = o.showType = u"";
  o.infoLevel = u" 1, 2 ";
  test::ListRun run = runList(site, u"[ShowInfoID],", o);
  // The first call wrote the normalised options back into run.args; the second call takes those
  // values with the extension emptied and must refill it as html.
  run.args[1] = Variant(u"");
  site.call(u"Zolt_AutoJS", run.args);
  EXPECT_EQ(run.args[1].str(), u"html");
  // Indices follow runList: 0 to 5 are the fixed arguments, 6 to 24 the options in
  // ListLabelOptions order, 25 the page number. Empty numeric options become 0, empty columns and
  // display type become 1, and ' 1, 2 ' becomes '1,2'.
  EXPECT_EQ(run.args[6].integer(), 0);    // class
  EXPECT_EQ(run.args[8].integer(), 0);    // special
  EXPECT_EQ(run.args[10].integer(), 0);   // type
  EXPECT_EQ(run.args[11].integer(), 0);   // per page
  EXPECT_EQ(run.args[12].integer(), 1);   // columns
  EXPECT_EQ(run.args[13].integer(), 1);   // display type
  EXPECT_EQ(run.args[19].str(), u"1,2");  // level
  EXPECT_EQ(run.args[25].integer(), 0);   // page number
  EXPECT_TRUE(run.args[9].isString());    // the limit is not normalised
}

TEST(ListSelection, OptionsThatTryToChangeTheStatementAreRefusedOrHarmless) {
  SiteFixture site;
  arrangeSite(site);
  struct Case {
    const char* what;
    ListLabelOptions options;
    bool refused;
  };
  auto with = [](auto change) {
    ListLabelOptions o;
    change(o);
    return o;
  };
  // Each option carries SQL syntax: the numeric options, the order field and the direction make
  // the call stop with a report, while the level is kept as a literal and simply matches nothing.
  const Case cases[] = {
      {"order field", with([](auto& o) { o.orderField = u"Title;drop table Article"; }), true},
      {"order field with a comment", with([](auto& o) { o.orderField = u"Title--"; }), true},
      {"direction", with([](auto& o) {
         o.orderField = u"Title";
         o.orderType = u"desc;delete from Article";
       }),
       true},
      {"class", with([](auto& o) { o.classId = u"1 or 1=1"; }), true},
      {"special", with([](auto& o) { o.specialId = u"0;delete from Article"; }), true},
      {"type", with([](auto& o) { o.infoType = u"1)"; }), true},
      {"days", with([](auto& o) { o.dateNum = u"1;drop table Article"; }), true},
      {"level", with([](auto& o) { o.infoLevel = u"'"; }), false},
      {"level closing the literal", with([](auto& o) { o.infoLevel = u"1'or'1'='1"; }), false},
  };
  for (const Case& c : cases) {
    const std::u16string block = ids(site, c.options);
    const std::u16string response = site.takeResponse();
    if (c.refused) {
      EXPECT_EQ(block, u"") << c.what;
      // A refused call leaves no block, and its report ends with the list label's routine name.
      EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_autojs")) << c.what;
    } else {
      // A level is only ever compared with the levels as text: nothing matches these.
      EXPECT_EQ(test::u8(block), "") << c.what;
      EXPECT_EQ(test::u8(response), "") << c.what;
    }
  }
  // All 13 rows are still there after every case, so none of the option text ran as a statement.
  db::Recordset count;
  count.open(u"select count(*) as n from Article", site.connection());
  EXPECT_EQ(count.field(u"n").integer(), 13);
}

TEST(ListSelection, AClassIdThatIsNoNumberIsReported) {
  SiteFixture site;
  arrangeSite(site);
  ListLabelOptions o;
  o.classId = u"abc";
  // A class id that is no number is not treated like a missing class: there is no block and no
  // message, only the error report and exactly one recorded event.
  EXPECT_EQ(ids(site, o), u"");
  const std::u16string response = site.takeResponse();
  EXPECT_TRUE(response.starts_with(u" Error ")) << test::u8(response);
  EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_autojs"));
  ASSERT_EQ(site.page().events().size(), 1u);
  EXPECT_TRUE(site.page().events()[0].text.starts_with(u"vaxor13 "));
}

}  // namespace
}  // namespace vaxor
