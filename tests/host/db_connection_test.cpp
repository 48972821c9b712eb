// Connection strings, opening and the page-facing objects reached by name.

#include <gtest/gtest.h>

#include "host/db/connection_string.h"
#include "host/db/register.h"
#include "host/db/sql_error.h"
#include "host/page/context.h"
#include "host/page/factory.h"
#include "tests/host/db_fixture.h"

namespace vaxor::db::testing {
namespace {

// Each case shows one rule for reading a connection string: keys and driver names ignore case, and
// quoted values keep their spaces and semicolons. A relative path resolves against the site
// folder, and Folder comes before the Database name. When Database appears twice, the later one
// wins, so old.db gives way to house, and a name without an extension gains ".db". Provider/Data
// Source works the same as Driver/Database.
TEST(ConnectionString, FormsThatNameASqliteDatabase) {
  const std::filesystem::path site = "/srv/site";
  struct Case {
    const char16_t* text;
    const char* path;
  } cases[] = {
      {u"Driver=SQLite;Database=site.db", "/srv/site/site.db"},
      {u" driver = sqlite ; DATABASE = \"my site;1.db\" ;", "/srv/site/my site;1.db"},
      {u"Database='data/a.db';Driver={SQLite3}", "/srv/site/data/a.db"},
      {u"Driver=SQLite;Database=/var/db/x.db", "/var/db/x.db"},
      {u"Driver=SQLite;Folder=data;Database=house", "/srv/site/data/house.db"},
      {u"Driver=SQLite;Folder=data;Database=house.sqlite", "/srv/site/data/house.sqlite"},
      {u"Driver=SQLite;Folder=/db;Database=old.db;Database=house;", "/db/house.db"},
      {u"Provider=SQLite;Data Source=a.db", "/srv/site/a.db"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(databaseTarget(c.text, site).file.string(), c.path) << show(c.text);
  }
}

// A provider or driver that is not supported, or a string with no driver at all, gives
// ProviderNotFound. Its message shows the supported form.
TEST(ConnectionString, UnknownProvidersNameTheSupportedDrivers) {
  for (auto text : {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb",
                    u"Driver={SQL Server};Server=.;Database=site", u"Database=x.db"}) {
    try {
      databaseTarget(text, "/srv");
      FAIL() << show(text);
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), err::ProviderNotFound);
      EXPECT_NE(e.description().find(u"Driver=SQLite;Database=PATH"), std::u16string::npos);
    }
  }
  // The refused provider is quoted in the message, so a page author can see which string was
  // rejected.
  try {
    databaseTarget(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", "/srv");
  } catch (const ScriptError& e) {
    EXPECT_NE(e.description().find(u"'Microsoft.Jet.OLEDB.4.0'"), std::u16string::npos);
  }
  // The SQLite driver is recognised here, but the string cannot be used: it has no database, a
  // quote that never closes, or a part with no key. These give kOpenFailed instead.
  for (auto text : {u"Driver=SQLite", u"Driver=SQLite;Database=\"x.db", u"Driver=SQLite;junk"}) {
    try {
      databaseTarget(text, "/srv");
      FAIL() << show(text);
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), kOpenFailed) << show(text);
    }
  }
}

// Keys from the Driver form are turned into the server's keyword names in this order: host, port,
// dbname, user, password. A quoted password keeps its semicolon.
TEST(ConnectionString, FormsThatNameAPostgresDatabase) {
  auto keywords = [](const DatabaseTarget& t) {
    std::string out;
    for (const auto& [k, v] : t.server) out += k + "=" + v + " ";
    return out;
  };
  const DatabaseTarget keys = databaseTarget(
      u"Driver={PostgreSQL};Server=db.example;Port=5433;Database=site;UID=cms;PWD='a;b'", "/srv");
  EXPECT_EQ(keys.engine, SqlEngine::PostgreSQL);
  EXPECT_EQ(keywords(keys), "host=db.example port=5433 dbname=site user=cms password=a;b ");
  EXPECT_EQ(show(keys.shown), "the PostgreSQL database 'site' on db.example port 5433 as user 'cms'");
  // In the URL form, a relative passfile resolves against the site folder ("/srv"). The user's
  // password never appears in the shown text.
  const DatabaseTarget url =
      databaseTarget(u"postgresql://cms:pw@db.example/site?passfile=data/.pgpass", "/srv");
  EXPECT_EQ(url.engine, SqlEngine::PostgreSQL);
  EXPECT_NE(keywords(url).find("passfile=/srv/data/.pgpass"), std::string::npos);
  EXPECT_EQ(url.shown.find(u"pw"), std::u16string::npos);
  EXPECT_TRUE(namesPostgres(u"POSTGRES://x/y"));
  EXPECT_FALSE(namesPostgres(u"Driver=SQLite;Database=a.db"));

  // An unknown key, a missing database or a malformed URL is refused before any connection is
  // tried.
  for (auto text : {u"Driver=PostgreSQL;Host=h;Database=d;Colour=blue", u"Driver=PostgreSQL;Host=h",
                    u"postgresql://[::1/x"}) {
    try {
      databaseTarget(text, "/srv");
      FAIL() << show(text);
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), kOpenFailed) << show(text);
      EXPECT_EQ(e.description().find(u"notaport"), std::u16string::npos);
    }
  }
}

// A server that cannot be reached is named in the failure, its password never.
TEST(ConnectionString, AFailedConnectionNamesTheDatabaseNotThePassword) {
  Connection conn;
  try {
    // The host is a folder that does not exist, so the open can only fail.
    conn.open(u"Driver=PostgreSQL;Host=/nonexistent;Database=shop;User=cms;Password=Secret99");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), kOpenFailed);
    EXPECT_NE(e.description().find(u"the PostgreSQL database 'shop'"), std::u16string::npos)
        << show(e.description());
    EXPECT_EQ(e.description().find(u"Secret99"), std::u16string::npos);
  }
  EXPECT_FALSE(conn.isOpen());
}

// A missing SQLite file is reported rather than created. The failure is also added to the
// connection's error list.
TEST_F(DbTest, OpeningFailuresAreReportedAndCreateNothing) {
  Connection conn;
  conn.setSiteFolder(folder_.path());
  try {
    conn.open(u"Driver=SQLite;Database=missing.db");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), kOpenFailed);
    EXPECT_NE(e.description().find(u"missing.db"), std::u16string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "missing.db"));
  EXPECT_FALSE(conn.isOpen());
  ASSERT_EQ(conn.errors().size(), 1u);
  EXPECT_EQ(conn.errors()[0].number, kOpenFailed);

  // The text is long enough to be read but is not a database, so opening it fails too.
  folder_.write("junk.db", "not a database, just text long enough to read");
  try {
    conn.open(u"Driver=SQLite;Database=junk.db");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), kOpenFailed);
  }
  // The fixture's conn_ is already open, so opening it again fails with its own number, not
  // kOpenFailed.
  try {
    conn_->open(u"Driver=SQLite;Database=site.db");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), 3705);
  }
  EXPECT_THROW(createDatabase(folder_.path() / "site.db", ""), ScriptError);
  // A script that does not parse leaves no file behind, as the next check confirms.
  EXPECT_THROW(createDatabase(folder_.path() / "bad.db", "create tabel x (a)"), ScriptError);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "bad.db"));
}

// A second connection with a one-second timeout reads the first connection's committed update. The
// -wal file shows the database runs in write-ahead logging mode.
TEST_F(DbTest, SecondConnectionSeesCommittedWritesThroughTheLog) {
  Connection second;
  second.setSiteFolder(folder_.path());
  second.setConnectionTimeout(1);
  second.open(u"Driver=SQLite;Database=site.db");
  conn_->execute(u"update Article set Hits=42 where ArticleID=1");
  EXPECT_EQ(rt::CLng(second.execute(u"select Hits from Article where ArticleID=1")->field(0)), 42);
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "site.db-wal"));
}

// The page's view: objects made by identifier, called by name, default members included.
TEST_F(DbTest, PagesReachTheObjectsByName) {
  // Identifiers are matched regardless of case: "adodb.connection" here and "ADODB.Recordset"
  // below.
  ObjectFactory factory;
  registerDatabaseObjects(factory);
  ScriptingContext ctx;
  ctx.siteFolder = folder_.path();
  ctx.clock = clock_;
  ObjectPtr conn = factory.create(u"adodb.connection", ctx);
  auto call = [](const ObjectPtr& o, std::u16string_view name, std::vector<Variant> args = {},
                 CallKind kind = CallKind::Method) { return o->invoke(name, kind, args); };

  call(conn, u"ConnectionTimeout", {Variant(10)}, CallKind::PropertyPut);
  EXPECT_TRUE(call(conn, u"ConnectionTimeout").sameAs(Variant(10)));
  // The failed Open throws, and it also leaves exactly one entry in Errors, at index 0, holding
  // ProviderNotFound.
  EXPECT_THROW(call(conn, u"Open", {Variant(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x")}),
               ScriptError);
  ObjectPtr errors = call(conn, u"Errors").object();
  EXPECT_TRUE(call(errors, u"Count").sameAs(Variant(1)));
  EXPECT_TRUE(call(call(errors, u"Item", {Variant(0)}).object(), u"Number")
                  .sameAs(Variant(err::ProviderNotFound)));
  call(conn, u"Open", {Variant(u"Driver=SQLite;Database=site.db")});
  EXPECT_TRUE(call(conn, u"State").sameAs(Variant(1)));

  // invoke is called directly with a named vector, because the call helper takes its arguments by
  // value and would lose the count written back into args[1]. Classid=1 matches articles 5 and 6,
  // so that count is 2.
  std::vector<Variant> args = {Variant(u"update Article set Hits=0 where Classid=1"), Variant()};
  conn->invoke(u"Execute", CallKind::Method, args);
  EXPECT_TRUE(args[1].sameAs(Variant(2)));  // RecordsAffected written back

  ObjectPtr rs = factory.create(u"ADODB.Recordset", ctx);
  call(rs, u"Open",
       {Variant(u"select ArticleID, Title from Article where Passed=True order by ArticleID"),
        Variant(conn), Variant(1), Variant(3)});
  // Articles 1, 2, 3, 5 and 6 are passed, and deletion is not filtered, so 5 records are found.
  EXPECT_TRUE(call(rs, u"RecordCount").sameAs(Variant(5)));
  // An empty member name reaches the default member. A field name in any case, or an index,
  // selects a column of the current record.
  EXPECT_TRUE(
      call(rs, u"", {Variant(u"title")}, CallKind::PropertyGet).sameAs(Variant(u"足球新闻")));
  EXPECT_TRUE(call(rs, u"", {Variant(0)}, CallKind::PropertyGet).sameAs(Variant(1)));
  ObjectPtr fields = call(rs, u"Fields").object();
  EXPECT_TRUE(call(fields, u"Count").sameAs(Variant(2)));
  ObjectPtr title = call(fields, u"", {Variant(1)}).object();
  EXPECT_TRUE(call(title, u"Name").sameAs(Variant(u"Title")));
  // A PropertyPut through the default member changes Title on record 1, and Update stores the
  // change.
  call(rs, u"", {Variant(u"Title"), Variant(u"Changed")}, CallKind::PropertyPut);
  call(rs, u"Update");
  call(rs, u"MoveNext");
  // The Field object fetched earlier is not a copy. After MoveNext it reads record 2's title.
  EXPECT_TRUE(call(title, u"").sameAs(Variant(u"Pinned")));  // a Field follows the record set
  // The result is one field by five records. Its first cell is record 1's changed title, so the
  // rows start from the first record rather than the current one, and reading them leaves EOF
  // true.
  Variant rows = call(rs, u"GetRows", {Variant(), Variant(1), Variant(u"Title")});
  EXPECT_EQ(rows.array().dims, (std::vector<std::size_t>{1, 5}));
  EXPECT_TRUE(rows.array().at(0, 0).sameAs(Variant(u"Changed")));
  EXPECT_TRUE(call(rs, u"EOF").sameAs(Variant(true)));
  call(rs, u"Close");
  EXPECT_TRUE(call(rs, u"State").sameAs(Variant(0)));

  ObjectPtr viaString = factory.create(u"ADODB.Recordset", ctx);
  // A connection string in place of a connection object opens a connection of its own. getdate()
  // then reads the context's fixed clock, set to 2008-05-03 12:00:00.
  call(viaString, u"Open",
       {Variant(u"select getdate()"), Variant(u"Driver=SQLite;Database=site.db")});
  EXPECT_TRUE(call(viaString, u"", {Variant(0)}).sameAs(Variant(u"2008-05-03 12:00:00")));
  call(conn, u"Close");
}

}  // namespace
}  // namespace vaxor::db::testing
