// The engine SQL the rewriter writes: literals as parameters, TOP as LIMIT at its level, the key
// order and the keyset plan of single-table selections.

#include <gtest/gtest.h>

#include <map>

#include "host/db/sql_rewriter.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {
namespace {

// Article(ArticleID INTEGER, Title TEXT, OnTop BOOLEAN, UpdateTime DATETIME, Character TEXT)
// and nothing else.
class ArticleSchema : public SchemaInfo {
 public:
  // A schema that knows a single table, Article. Its key column is rowid on SQLite and ArticleID
  // on PostgreSQL, and empty for any other table.
  explicit ArticleSchema(SqlEngine engine) : engine_(engine) {}
  std::u16string keyColumn(std::u16string_view table) override {
    if (!isTable(table)) return {};
    return engine_ == SqlEngine::SQLite ? u"rowid" : u"ArticleID";
  }
  // Only on PostgreSQL are character, user and order keywords, and the server cases below show
  // such names quoted and lowercased.
  bool isKeyword(std::u16string_view word) override {
    return engine_ == SqlEngine::PostgreSQL &&
           (lower(word) == u"character" || lower(word) == u"user" || lower(word) == u"order");
  }
  bool isTable(std::u16string_view name) override { return lower(name) == u"article"; }
  // Unknown tables and columns give Missing. Columns are looked up by their ASCII-lowercased name,
  // so "UpdateTime" and "updatetime" both find Date.
  ColumnKind columnKind(std::u16string_view table, std::u16string_view column) override {
    if (!isTable(table)) return ColumnKind::Missing;
    static const std::map<std::u16string, ColumnKind> kColumns = {
        {u"articleid", ColumnKind::Integer},
        {u"title", ColumnKind::Text},
        {u"ontop", ColumnKind::Boolean},
        {u"updatetime", ColumnKind::Date},
        {u"character", ColumnKind::Text}};
    auto it = kColumns.find(lower(column));
    return it == kColumns.end() ? ColumnKind::Missing : it->second;
  }

 private:
  // Folds ASCII A to Z only, by adding 32 (for example 'T', 0x54, becomes 't', 0x74). Any other
  // character is left as it is.
  static std::u16string lower(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return out;
  }
  SqlEngine engine_;
};

// Rewrites for SQLite in the server dialect unless another dialect is given.
RewrittenSql rewrite(std::u16string_view sql, SqlDialect dialect = SqlDialect::Server) {
  ArticleSchema schema(SqlEngine::SQLite);
  return rewriteSql(sql, dialect, SqlEngine::SQLite, schema);
}

// Rewrites for PostgreSQL against the same one-table schema.
RewrittenSql forServer(std::u16string_view sql, SqlDialect dialect = SqlDialect::Server) {
  ArticleSchema schema(SqlEngine::PostgreSQL);
  return rewriteSql(sql, dialect, SqlEngine::PostgreSQL, schema);
}

// Builds an integer parameter; the fields other than the kind and the value stay zero or empty.
SqlParam integer(int64_t n) {
  return {SqlParam::Kind::Integer, n, 0, {}};
}
SqlParam text(const char* s) {
  return {SqlParam::Kind::Text, 0, 0, s};
}

// Both statements reduce to one text with placeholders, and the doubled quote in 'it''s' arrives
// as it's in the parameter. A selection from a single table with no ORDER BY gets the table's key
// appended as its order.
TEST(SqlRewriter, LiteralsBecomeParametersSoStatementsShareOnePreparedForm) {
  RewrittenSql a = rewrite(u"select Title from Article where ArticleID=5 and Title<>'it''s'");
  RewrittenSql b = rewrite(u"select Title from Article where ArticleID=77 and Title<>'x'");
  EXPECT_EQ(a.sql,
            "select Title from Article where ArticleID=? and Title<>? ORDER BY Article.rowid");
  EXPECT_EQ(a.sql, b.sql);
  EXPECT_EQ(a.params, (std::vector<SqlParam>{integer(5), text("it's")}));
  // Positions in ORDER BY stay literal: a placeholder there would sort by a constant.
  EXPECT_EQ(rewrite(u"select Title, ArticleID from Article order by 2 desc").sql,
            "select Title, ArticleID from Article order by 2 desc");
}

// TOP 3 becomes LIMIT 3 after the appended key order, and the literal 'x' in the select list
// becomes a parameter too. The keyset carries three statements. keysSql fetches just the keys,
// with the same WHERE and limit, so its parameters are only the WHERE's 10. rowSql fetches rows by
// a list of keys and adds the key as its last column, and only its prefix is checked because the
// placeholder list runs on. rowParams holds the select-list literal.
TEST(SqlRewriter, SingleTableSelectionsBecomeKeysets) {
  RewrittenSql r = rewrite(u"Select Top 3 A.Title, 'x' From Article A Where A.ArticleID>10");
  EXPECT_EQ(r.sql, "Select A.Title, ? From Article A Where A.ArticleID>? ORDER BY A.rowid LIMIT 3");
  ASSERT_TRUE(r.keyset);
  EXPECT_EQ(r.keyset->keysSql,
            "SELECT A.rowid From Article A Where A.ArticleID>? ORDER BY "
            "A.rowid LIMIT 3");
  EXPECT_EQ(r.keyset->keysParams, std::vector<SqlParam>{integer(10)});
  EXPECT_EQ(r.keyset->rowSql.substr(0, 74),
            "SELECT A.Title, ?, A.rowid FROM Article AS A WHERE A.rowid IN (?,?,?,?,?,?");
  EXPECT_EQ(r.keyset->rowParams, std::vector<SqlParam>{text("x")});
  EXPECT_EQ(r.keyset->table, u"Article");

  // Grouped, distinct, joined, compound and alias-ordered selections are read whole.
  for (auto sql :
       {u"select count(*) from Article", u"select distinct Title from Article",
        u"select A.Title from Article A, Article B", u"select Title as t from Article order by t",
        u"select Title from Article union select Title from Article",
        u"select Title from Missing"}) {
    // Each of these gets no keyset, including a selection from a table the schema does not know.
    EXPECT_FALSE(rewrite(sql).keyset) << toUtf8(sql);
  }
}

constexpr SqlDialect S = SqlDialect::Server;
constexpr SqlDialect F = SqlDialect::FileDatabase;

// The server's spelling of what the legacy SQL writes its own way.
TEST(SqlRewriter, ForTheServer) {
  // Each case pairs legacy SQL and its dialect with the exact PostgreSQL text. Bracketed and
  // keyword names are quoted in lowercase. LIKE with cased letters becomes ~ or !~. getDate() and
  // @@IDENTITY become cast parameters. Ascending keys gain NULLS FIRST and descending ones NULLS
  // LAST. A derived table gets an alias, an insert gets RETURNING of the key, and column types and
  // defaults are mapped.
  struct Case {
    const char16_t* legacy;
    SqlDialect dialect;
    const char* sql;
  } cases[] = {
      {u"select Character, [User].x from Article, [User] where Title like 'a[b-c]%' order by "
       u"Title",
       S,
       "select \"character\", \"user\".x from Article, \"user\" where Title ~ ? order by Title "
       "NULLS FIRST"},
      {u"select Title from Article where Title not like '%x' and UpdateTime<getDate() order by "
       u"OnTop desc, Title",
       S,
       "select Title from Article where Title !~ ? and UpdateTime<CAST(? AS timestamp) order by "
       "OnTop desc NULLS LAST, Title NULLS FIRST"},
      {u"select Title from Article order by OnTop", F,
       "select Title from Article order by OnTop DESC NULLS LAST"},
      // Patterns without letters that have cases are the server's own LIKE; a table's key is
      // never empty, so its order needs no NULLS.
      {u"select Title from Article A where KeyVAX like '%,电影,%' and Title not like '1_%' order "
       u"by A.ArticleID desc, Title",
       S,
       "select Title from Article A where KeyVAX LIKE ? and Title NOT LIKE ? order by "
       "A.ArticleID desc, Title NULLS FIRST"},
      {u"SELECT @@IDENTITY AS ArticleID", S, "SELECT CAST(? AS bigint) AS ArticleID"},
      {u"select 1, Year(UpdateTime), DATEDIFF(d,UpdateTime,Now()) from T where x>1.5", S,
       "select 1, pg_temp.vaxor_year(UpdateTime), pg_temp.vaxor_datediff('d',UpdateTime,CAST(? AS "
       "timestamp)) from T where x>CAST(? AS double precision)"},
      {u"select * from (select top 1 Title from T) where 1=1", S,
       "select * from (select Title from T LIMIT 1) AS vaxor_derived1 where ?=?"},
      {u"insert into Article (Title) values ('x')", S,
       "insert into Article (Title) values (?) RETURNING \"articleid\""},
      {u"create table X (id integer primary key autoincrement, Flag bit default True, D datetime "
       u"default getdate(), N varchar(20), Character text, P real)",
       S,
       "create table X (id bigint GENERATED BY DEFAULT AS IDENTITY primary key, Flag yesno default "
       "1, D timestamp(0) default LOCALTIMESTAMP(0), N varchar(20) COLLATE \"C\", \"character\" text "
       "COLLATE \"C\", P double precision)"},
  };
  for (const auto& c : cases) EXPECT_EQ(forServer(c.legacy, c.dialect).sql, c.sql);

  // The pattern becomes an anchored regular expression. _ becomes ".", each cased letter becomes a
  // class of both cases ("Ä" becomes "[Ää]"), and the negated range gains its uppercase letters
  // ("[^a-bAB]"). The trailing % adds no end anchor.
  const RewrittenSql like = forServer(u"select Title from T where Title like '_Är[^a-b]%'");
  ASSERT_EQ(like.params.size(), 1u);
  EXPECT_EQ(like.params[0].text, "^.[Ää][rR][^a-bAB]");
  // With no cased letters the pattern stays a LIKE value, and its single backslash is doubled,
  // since the server's LIKE treats backslash as its escape character.
  const RewrittenSql plain = forServer(u"select Title from T where Title like '%\\电_1%'");
  ASSERT_EQ(plain.params.size(), 1u);
  EXPECT_EQ(plain.params[0].text, "%\\\\电_1%");
  // A column that ignores case is the server's caseless text, and so are its indexes.
  EXPECT_EQ(forServer(u"create table U (Name text not null collate nocase, D varchar(9) COLLATE "
                      u"NOCASE, E text)")
                .sql,
            "create table U (Name citext not null, D citext, E text COLLATE \"C\")");
  // On an index, COLLATE NOCASE is dropped, because the column itself is already caseless text.
  EXPECT_EQ(forServer(u"create unique index UName on U (Name COLLATE NOCASE)").sql,
            "create unique index UName on U (Name)");
  EXPECT_EQ(forServer(u"select Title from Article where ArticleID=1").keyset->keySql,
            "\"articleid\"");
  // keyedTable is set only when the insert supplies the key itself.
  EXPECT_EQ(forServer(u"insert into Article (ArticleID, Title) values (5, 'x')").keyedTable,
            u"Article");
  EXPECT_TRUE(forServer(u"insert into Article (Title) values ('x')").keyedTable.empty());
  // A LIKE whose pattern is a column rather than a literal is refused with a ScriptError.
  EXPECT_THROW(forServer(u"select Title from Article where Title like Character"), ScriptError);
}

// LIMIT closes the subquery that had the TOP, inside its parentheses. In a compound, each branch
// is wrapped in SELECT * FROM (...), so each limit applies to its own branch and the final ORDER
// BY stays outside.
TEST(SqlRewriter, TopGoesToTheEndOfItsOwnLevel) {
  EXPECT_EQ(rewrite(u"select * from T where x in (select top 2 y from U order by z) and "
                    u"exists (select top 1 * from V)")
                .sql,
            "select * from T where x in (select y from U order by z LIMIT 2) and exists (select "
            "* from V LIMIT 1)");
  EXPECT_EQ(rewrite(u"select top 1 a from T union all select top 2 b from U order by 1").sql,
            "SELECT * FROM (select a from T LIMIT 1) union all SELECT * FROM (select b from U "
            "LIMIT 2) order by 1");
}

// A comparison with True tests against zero (=True becomes <>0, <>True becomes =0), so any nonzero
// value counts as true, while in SET, True becomes 1. In the file-database dialect a boolean key
// sorted ascending or with no direction becomes DESC. True was -1 there, so ascending put true
// first; stored as 1, only DESC keeps true first. Title desc is not a boolean and stays as
// written.
TEST(SqlRewriter, BooleansAndTheFileDatabaseOrderOfFlags) {
  EXPECT_EQ(rewrite(u"select * from T where a=True and b<>True and c = False and d<>false").sql,
            "select * from T where a<>0 and b=0 and c = 0 and d<>0");
  EXPECT_EQ(rewrite(u"update Article set OnTop=True where OnTop=False").sql,
            "update Article set OnTop=1 where OnTop=0");
  const char16_t* sql = u"select Title from Article A order by A.OnTop asc, OnTop, Title desc";
  EXPECT_EQ(rewrite(sql, SqlDialect::FileDatabase).sql,
            "select Title from Article A order by A.OnTop DESC, OnTop DESC, Title desc");
  EXPECT_EQ(rewrite(sql, SqlDialect::Server).sql,
            "select Title from Article A order by A.OnTop asc, OnTop, Title desc");
}

// DATEDIFF is lowercased with its unit quoted, and @@IDENTITY becomes vaxor_identity(). The w unit
// becomes 'd' in the server dialect but stays 'w' in the file-database dialect. A double-quoted
// name is rewritten in brackets, comments are removed, and the literals in 1=1 become parameters.
TEST(SqlRewriter, FunctionsAndNames) {
  EXPECT_EQ(rewrite(u"select DATEDIFF(d,UpdateTime,getDate()), DATEDIFF('yyyy',a,b), "
                    u"@@IDENTITY from T")
                .sql,
            "select datediff('d',UpdateTime,getDate()), datediff('yyyy',a,b), "
            "vaxor_identity() from T");
  EXPECT_EQ(rewrite(u"select DATEDIFF(w,a,b) from T").sql, "select datediff('d',a,b) from T");
  EXPECT_EQ(rewrite(u"select DATEDIFF(w,a,b) from T", SqlDialect::FileDatabase).sql,
            "select datediff('w',a,b) from T");
  EXPECT_EQ(rewrite(u"select [User].UserID, \"x\" from [User] -- note\n where /* c */ 1=1").sql,
            "select [User].UserID, [x] from [User] where ?=?");
  // Defaults inside CREATE TABLE stay literal and are not made parameters.
  EXPECT_EQ(rewrite(u"create table T (a text default '', b integer default 0)").sql,
            "create table T (a text default '', b integer default 0)");
}

// Only a text compared with or assigned to a Date column is rewritten, zero-padded with seconds; a
// date alone gains 00:00:00. The same text next to Title stays as written.
TEST(SqlRewriter, DateTextsNextToDateColumnsBecomeIso) {
  RewrittenSql r = rewrite(
      u"insert into Article (Title, UpdateTime) values ('2008-5-3', "
      u"'2008-5-3 7:04:09')");
  EXPECT_EQ(r.params, (std::vector<SqlParam>{text("2008-5-3"), text("2008-05-03 07:04:09")}));
  r = rewrite(u"select * from Article where UpdateTime<'2008/5/3' and Title='2008/5/3'");
  EXPECT_EQ(r.params, (std::vector<SqlParam>{text("2008-05-03 00:00:00"), text("2008/5/3")}));
  // Not a date: left as written, for the engine to compare as text.
  EXPECT_EQ(rewrite(u"select * from Article where UpdateTime>'soon'").params,
            std::vector<SqlParam>{text("soon")});
}

// Adding a number to a column stays in the SQL with the number as a parameter, while text plus a
// number is refused during the rewrite with DbError.
TEST(SqlRewriter, TextPlusIsRefusedButNumbersAdd) {
  EXPECT_EQ(rewrite(u"select ArticleID + 1 from Article").sql,
            "select ArticleID + ? from Article ORDER BY Article.rowid");
  try {
    rewrite(u"select Title + ArticleID from Article");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::DbError);
  }
}

}  // namespace
}  // namespace vaxor::db
