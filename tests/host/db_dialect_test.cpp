// Legacy statements of both dialects against the fixture database, on every engine from one table
// of cases: the rows they must give, and a clear failure for each construct the rewriter refuses.

#include <gtest/gtest.h>

#include "host/db/sql_error.h"
#include "tests/host/db_fixture.h"

namespace vaxor::db::testing {
namespace {

struct RowsCase {
  const char16_t* sql;
  SqlDialect dialect;
  const char16_t* rows;  // first column, joined by ","
};

constexpr SqlDialect S = SqlDialect::Server;
constexpr SqlDialect F = SqlDialect::FileDatabase;

const RowsCase kRows[] = {
    // Published, undeleted articles with pinned ones first, in both forms.
    {u"select A.ArticleID from Article A where A.Deleted=0 and A.Passed<>0 order by A.OnTop desc "
     u", A.ArticleID asc",
     S, u"2,6,1,5"},
    {u"select A.ArticleID from Article A where A.Deleted=False and A.Passed=True order by "
     u"A.OnTop asc , A.ArticleID asc",
     F, u"2,6,1,5"},
    {u"select ArticleID from Article where Deleted=False and Passed=True order by OnTop, "
     u"ArticleID",
     F, u"2,6,1,5"},
    {u"select ArticleID from Article where Passed<>True order by ArticleID", F, u"4"},
    {u"select ArticleID from Article where Elite=True", S, u"6"},
    {u"select ArticleID from Article where True = Elite", F, u"6"},
    {u"select ArticleID from Article where Elite<>False", F, u"6"},
    {u"select ArticleID from Article where Elite=False and Deleted=True", F, u"3"},
    // A yes/no sort key of the same statement in both forms: true first in the file database.
    {u"select id from FriendSite where IsOK<>0 order by IsGood,id desc", F, u"2,3,1"},
    {u"select id from FriendSite where IsOK<>0 order by IsGood,id desc", S, u"3,1,2"},
    // TOP at the end of its own query level.
    {u"select top 2 ArticleID from Article order by ArticleID desc", S, u"6,5"},
    {u"Select Top (2) ArticleID from Article order by ArticleID desc", F, u"6,5"},
    {u"select ArticleID from Article where ArticleID in (select top 2 ArticleID from Article "
     u"order by Hits desc) order by ArticleID",
     S, u"2,5"},
    {u"select top 1 ArticleID from Article where Classid=5 union select top 1 ArticleID from "
     u"Article where Classid=1 order by 1 desc",
     S, u"5,1"},
    {u"select top 1 ClassName from ArticleClass where RootID=2 Order By ClassID Asc", S, u"体育"},
    {u"select top 1 * from Article", F, u"1"},
    // The child query of the class tree: exactly X, X and a comma first, a comma and X last.
    {u"select Classid from articleclass where parentpath='3' or parentpath like '3[,]%' or "
     u"parentpath like '%[,]3'",
     S, u"5,6,8,9"},
    {u"select Classid from articleclass where parentpath='3' or parentpath like '3[,]%' or "
     u"parentpath like '%[,]3'",
     F, u"5,6,8,9"},
    {u"select Classid,ParentPath from ArticleClass where ParentID=3 or ParentPath like '%3,%' "
     u"and LinkUrl=''",
     S, u"5,6,7,8,9,33"},
    // LIKE: sets, ranges, negation, case beyond ASCII.
    {u"select ClassName from ArticleClass where ClassName like '[m-o]%'", S, u"NBA,Other"},
    {u"select ClassName from ArticleClass where ClassName like '[^a-s]%' and ClassID>6", S,
     u"Tennis,Third"},
    {u"select ArticleID from Article where Title like 'är%'", S, u"5"},
    {u"select ArticleID from Article where Title like '%GER'", F, u"5"},
    {u"select ArticleID from Article where KeyVAX like '%,足球,%'", S, u"1"},
    {u"select ArticleID from Article where InfoLevel LIKE '%2%'", S, u"6"},
    // Day boundaries: 23:59:59 yesterday is one day before noon today.
    {u"select ArticleID from Article where DATEDIFF(d,UpdateTime,getDate())<=0", S, u"1,3,6"},
    {u"select ArticleID from Article where DATEDIFF('d',UpdateTime,Now())<=0", F, u"1,3,6"},
    {u"select ArticleID from Article where DATEDIFF(d,UpdateTime,getDate())=1", S, u"2"},
    {u"select DATEDIFF(hh,UpdateTime,getDate()) from Article where ArticleID=2", S, u"13"},
    {u"select ArticleID from Article where Year(UpdateTime)=2008 and Month(UpdateTime)=4", F, u"5"},
    {u"select Day(Now())", S, u"3"},
    {u"select getDate()", S, u"2008-05-03 12:00:00"},
    // A date written as the legacy engines print it compares with the stored ISO dates.
    {u"select ArticleID from Article where UpdateTime >= '2008-5-3'", S, u"1,3,6"},
    {u"select ArticleID from Article where '2008-5-2 23:59:59' = UpdateTime", S, u"2"},
    {u"select ArticleID from Article where UpdateTime between '2008-5-1' and '2008-5-2 "
     u"12:00:00'",
     F, u"4"},
    // Key order for single-table selections: the UpdateTime index would otherwise decide it.
    {u"select ArticleID from Article where UpdateTime > '2000-01-01'", S, u"1,2,3,4,5,6"},
    {u"select ArticleID from Article A where A.Deleted=0", S, u"1,2,4,5,6"},
    // Names: brackets, any case, double quotes as names (server) or texts (file database).
    {u"select [Title] from [Article] where [ArticleID]=1", S, u"足球新闻"},
    {u"SELECT TITLE FROM ARTICLE WHERE articleid=2", S, u"Pinned"},
    {u"select \"Title\" from Article where ArticleID=2", S, u"Pinned"},
    {u"select ArticleID from Article where Title=\"Pinned\"", F, u"2"},
    {u"select ArticleID from Article where Title=N'Pinned'", S, u"2"},
    // Aggregates, joins and the queue of the collector.
    {u"Select count(id) From GetUrl Where IsRead = False  ", F, u"1"},
    {u"Select count(id) From GetUrl Where IsRead = 0 ", S, u"1"},
    {u"Select Top 1 * From GetUrl Where IsRead = False Order By ID ASC", F, u"1"},
    {u"SELECT site.*, ArticleClass.filepath FROM (site RIGHT OUTER JOIN ArticleClass ON "
     u"site.classid = ArticleClass.ClassID) WHERE (ArticleClass.ParentID = 0)",
     S, u"null,null,null"},
    {u"select C.ClassName from ArticleClass C inner join Article A on A.Classid=C.ClassID where "
     u"A.ArticleID=1",
     S, u"足球"},
    {u"select * from ArticleClass where 1=0", S, u""},
};

const auto kEngines = ::testing::Values(SqlEngine::SQLite, SqlEngine::PostgreSQL);

std::string engineLabel(const ::testing::TestParamInfo<SqlEngine>& info) {
  return engineName(info.param);
}

template <class Case>
std::string caseLabel(const ::testing::TestParamInfo<std::tuple<SqlEngine, Case>>& info) {
  return std::string(engineName(std::get<0>(info.param))) + "_" + std::to_string(info.index);
}

class DialectRows : public DbTest,
                    public ::testing::WithParamInterface<std::tuple<SqlEngine, RowsCase>> {
 protected:
  DialectRows() : DbTest(std::get<0>(GetParam())) {}
};

TEST_P(DialectRows, GiveTheLegacyRows) {
  const RowsCase& c = std::get<1>(GetParam());
  EXPECT_EQ(show(column(c.sql, c.dialect)), show(c.rows)) << show(c.sql);
}

INSTANTIATE_TEST_SUITE_P(Statements, DialectRows,
                         ::testing::Combine(kEngines, ::testing::ValuesIn(kRows)),
                         caseLabel<RowsCase>);

struct RefusedCase {
  const char16_t* sql;
  SqlDialect dialect;
  const char16_t* reason;  // part of the message
  // Part of the server's message where its words differ from SQLite's.
  const char16_t* serverReason = nullptr;
};

const RefusedCase kRefused[] = {
    {u"select Title + 'x' from Article", S, u"concatenation with +"},
    {u"select 'x' + Title from Article", F, u"concatenation with +"},
    {u"select A.Title + A.SubTitle from Article A", S, u"concatenation with +"},
    {u"select ArticleID from Article where UpdateTime > #2008-5-3#", F, u"#"},
    {u"select * into Backup from Article", S, u"SELECT ... INTO"},
    {u"select top 10 percent * from Article", S, u"PERCENT"},
    {u"select top 5 with ties * from Article order by Hits", S, u"WITH TIES"},
    {u"select * from Article; delete from Article", S, u"one statement"},
    {u"select * from Article where Title like 'a!%' escape '!'", S, u"ESCAPE"},
    {u"select datediff(ms, UpdateTime, getDate()) from Article", S, u"unit 'ms'"},
    {u"select * from Article where ArticleID=@id", S, u"variables"},
    {u"select * from Article where ArticleID=?", S, u"placeholders"},
    {u"select Title & 'x' from Article", F, u"concatenation with &"},
    {u"select top 5 * from Article limit 3", S, u"TOP and LIMIT"},
    {u"delete top (5) from Article", S, u"TOP is only supported"},
    {u"exec sp_who", S, u"only SELECT"},
    {u"select * from Article where Title = 'open", S, u"unterminated"},
    {u"select (ArticleID from Article", S, u"unbalanced"},
    // The engine's own refusals come through the same way: two directions after one key.
    {u"select * from Article A order by A.OnTop desc asc", S, u"syntax error"},
    {u"select * from Article A order by A.OnTop asc asc", F, u"syntax error"},
    {u"select Nowhere from Article", S, u"no such column: Nowhere",
     u"column \"nowhere\" does not exist"},
};

class DialectRefusals
    : public DbTest,
      public ::testing::WithParamInterface<std::tuple<SqlEngine, RefusedCase>> {
 protected:
  DialectRefusals() : DbTest(std::get<0>(GetParam())) {}
};

TEST_P(DialectRefusals, FailClearlyNamingTheStatementToTheLogOnly) {
  const RefusedCase& c = std::get<1>(GetParam());
  ScriptError e = failure(c.sql, c.dialect);
  const char16_t* reason =
      engine_ == SqlEngine::PostgreSQL && c.serverReason ? c.serverReason : c.reason;
  EXPECT_EQ(e.number(), err::DbError) << show(c.sql);
  EXPECT_TRUE(e.fromDatabase());
  EXPECT_NE(e.description().find(reason), std::u16string::npos) << show(e.description());
  // The statement is the failure's detail, which goes to the event log; pages see the reason.
  EXPECT_EQ(e.detail(), u"SQL: " + std::u16string(c.sql)) << show(e.detail());
  EXPECT_EQ(e.description().find(u"SQL:"), std::u16string::npos) << show(e.description());
  ASSERT_EQ(conn_->errors().size(), 1u);
  EXPECT_EQ(conn_->errors()[0].description, e.description());
}

INSTANTIATE_TEST_SUITE_P(Statements, DialectRefusals,
                         ::testing::Combine(kEngines, ::testing::ValuesIn(kRefused)),
                         caseLabel<RefusedCase>);

class OnEveryEngine : public DbTest, public ::testing::WithParamInterface<SqlEngine> {
 protected:
  OnEveryEngine() : DbTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Engines, OnEveryEngine, kEngines, engineLabel);

TEST_P(OnEveryEngine, DialectSwitchRewritesCachedStatementsAgain) {
  const std::u16string sql =
      u"select ArticleID from Article where Passed=1 order by OnTop, ArticleID";
  EXPECT_EQ(show(column(sql, S)), "1,3,5,2,6");
  EXPECT_EQ(show(column(sql, F)), "2,6,1,3,5");
  EXPECT_EQ(show(column(sql, S)), "1,3,5,2,6");
}

// Prepared statements are kept, but now() is read again at every run (once per run, not per row).
TEST_P(OnEveryEngine, TheClockIsReadAtEveryRunOfAStatement) {
  EXPECT_EQ(show(column(u"select Now() from Article where ArticleID<3")),
            "2008-05-03 12:00:00,2008-05-03 12:00:00");
  clock_->set(rt::makeDate(2008, 5, 4, 0, 0, 1));
  EXPECT_EQ(show(column(u"select Now() from Article where ArticleID<3")),
            "2008-05-04 00:00:01,2008-05-04 00:00:01");
  EXPECT_EQ(
      show(column(u"select ArticleID from Article where DATEDIFF(d,UpdateTime,getDate())=1", S)),
      "1,3,6");
}

// A statement that failed for want of its table is rewritten again once the table exists, so
// that the order of its flags follows the table's layout.
TEST_P(OnEveryEngine, AStatementSeenBeforeItsTableExistedIsRewrittenAgain) {
  const std::u16string sql = u"select id from Later order by Flag, id";
  EXPECT_EQ(failure(sql, F).number(), err::DbError);
  auto other = another();
  other->execute(u"create table Later (id integer primary key, Flag boolean)");
  other->execute(u"insert into Later (id, Flag) values (1, 0), (2, 1)");
  EXPECT_EQ(show(column(sql, F)), "2,1");
}

TEST_P(OnEveryEngine, WritesInLegacyDateFormsAreStoredAsIsoText) {
  int32_t affected = 0;
  conn_->setDialect(F);
  conn_->execute(
      u"Insert Into GetUrl (GName,GDate,CinfoID,IsRead,GStatus,CinfoLogin,GTitle,"
      u"LinkDate,LinkPic) Values('http://b/1','2008-5-3 7:04:09','2',0,0,0,'t','d','p')",
      &affected);
  EXPECT_EQ(affected, 1);
  conn_->setDialect(S);
  conn_->execute(
      u"Insert Into GetUrl (GName,GDate,CinfoID,IsRead,GStatus,CinfoLogin,GTitle,"
      u"LinkDate,LinkPic) Values('http://b/2',GetDate() ,'2',0,0,0,'','','')");
  conn_->execute(
      u"update GetUrl set GDate='2008/5/4 8:00:00', IsRead=True where GName='http://b/2'");
  // The quoted number is stored as a whole number (64 bits wide on both engines).
  const bool embedded = engine_ == SqlEngine::SQLite;
  const std::u16string typeOf = embedded ? u"typeof" : u"pg_typeof";
  const std::string whole = embedded ? "integer" : "bigint";
  EXPECT_EQ(show(column(u"select " + typeOf +
                        u"(CinfoID) || ' ' || GDate from GetUrl where CinfoID=2 order by ID")),
            whole + " 2008-05-03 07:04:09," + whole + " 2008-05-04 08:00:00");
  EXPECT_EQ(show(column(u"select IsRead from GetUrl where GName='http://b/2'")), "True");
}

}  // namespace
}  // namespace vaxor::db::testing
