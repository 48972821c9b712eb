#pragma once
// A small site database in a temporary folder, made from the project's schema scripts, with a
// fixed page clock (2008-05-03 12:00:00) and a connection on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/db/connection.h"
#include "host/db/connection_string.h"
#include "host/db/create_database.h"
#include "host/db/recordset.h"
#include "host/db/sql_script.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

namespace vaxor::db::testing {

inline std::string readSchema(const char* name) {
  return test::readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / name);
}

// Classes: 1 and 3 at the top; 5 and 6 under 3 (path "0,3"); 7 under 6 ("0,3,6"); 8 and 9 with
// paths written without the leading 0 ("3", "3,8"); 13 ("0,13") and 33 ("33,1") look like 3 to a
// careless pattern.
inline constexpr const char* kFixtureRows = R"SQL(
INSERT INTO Config (SiteName, SitePath, SysVer, HitsOfHot) VALUES ('站点', '/', '4.1 B', 100);
INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, OrderID, Child) VALUES
  (1, '新闻', 0, '0', 0, 1, 0, 0),
  (3, '体育', 0, '0', 0, 2, 0, 2),
  (5, '足球', 3, '0,3', 1, 2, 1, 0),
  (6, '篮球', 3, '0,3', 1, 2, 2, 1),
  (7, 'NBA', 6, '0,3,6', 2, 2, 3, 0),
  (8, 'Tennis', 3, '3', 1, 2, 4, 0),
  (9, 'Golf', 8, '3,8', 2, 2, 5, 0),
  (13, 'Other', 0, '0,13', 0, 3, 0, 0),
  (33, 'Third', 1, '33,1', 1, 1, 1, 0);
INSERT INTO Article (ArticleID, Classid, Title, SubTitle, Summary, OnTop, Elite, Passed, Deleted,
                     Hits, UpdateTime, InfoLevel, KeyVAX) VALUES
  (1, 5, '足球新闻', NULL, '', 0, 0, 1, 0, 10, '2008-05-03 07:04:09', '0', ',足球,比赛,'),
  (2, 5, 'Pinned', 'sub', 'x', 1, 0, 1, 0, 200, '2008-05-02 23:59:59', '0', NULL),
  (3, 6, 'Deleted', NULL, NULL, 0, 0, 1, 1, 0, '2008-05-03 08:00:00', '0', NULL),
  (4, 6, 'Unpassed', NULL, NULL, 0, 0, 0, 0, 0, '2008-05-01 08:00:00', '0', NULL),
  (5, 1, 'Ärger', NULL, NULL, 0, 0, 1, 0, 150, '2008-04-01 10:00:00', '0', NULL),
  (6, 1, 'Elite', NULL, NULL, 1, 1, 1, 0, 5, '2008-05-03 00:00:00', '1,2', NULL);
INSERT INTO FriendSite (id, SiteName, IsOK, IsGood, LinkType) VALUES
  (1, 'a', 1, 0, 1), (2, 'b', 1, 1, 1), (3, 'c', 1, 0, 1), (4, 'd', 0, 1, 1);
INSERT INTO ec_product (ProductID, ProductName, ProductCurrentPrice, Passed) VALUES (1, 'Ball', 12.5, 1);
INSERT INTO GetUrl (GName, CinfoID, IsRead) VALUES ('http://a/1', 1, 0), ('http://a/2', 1, 1);
)SQL";

// The fixture database is made once per test program and copied for each test.
inline const std::filesystem::path& fixtureTemplate() {
  static test::TempDir folder;
  static const std::filesystem::path file = [] {
    std::filesystem::path path = folder.path() / "template.db";
    createDatabase(path, readSchema("site.sql") + readSchema("collector.sql") + kFixtureRows);
    return path;
  }();
  return file;
}

// The same database on the test server, made once for the whole run.
inline const std::string& postgresFixtureTemplate() {
  static const std::string name = [] {
    const std::string script = readSchema("site.sql") + readSchema("collector.sql") + kFixtureRows;
    return test::PostgresServer::shared().sharedDatabase(script, [&](const std::string& db) {
      auto session = std::make_shared<Session>();
      session->open(databaseTarget(test::PostgresServer::shared().connectionString(db), "/"));
      runSqlScript(session, fromUtf8(script));
    });
  }();
  return name;
}

inline const char* engineName(SqlEngine engine) {
  return engine == SqlEngine::SQLite ? "SQLite" : "PostgreSQL";
}

class DbTest : public ::testing::Test {
 protected:
  explicit DbTest(SqlEngine engine = SqlEngine::SQLite)
      : engine_(engine), clock_(std::make_shared<FixedClock>(rt::makeDate(2008, 5, 3, 12, 0, 0))) {
    conn_ = std::make_shared<Connection>();
    conn_->setSiteFolder(folder_.path());
    conn_->setClock(clock_);
    if (engine == SqlEngine::PostgreSQL) {
      server_ = std::make_unique<test::ScratchDatabase>(postgresFixtureTemplate());
      connectionString_ = server_->connectionString();
    } else {
      std::filesystem::copy_file(fixtureTemplate(), folder_.path() / "site.db");
      connectionString_ = u"Driver=SQLite;Database=site.db";
    }
    conn_->open(connectionString_);
  }

  // A second connection to the same database.
  std::shared_ptr<Connection> another() {
    auto other = std::make_shared<Connection>();
    other->setSiteFolder(folder_.path());
    other->setClock(clock_);
    other->open(connectionString_);
    return other;
  }

  // The values of the first column, joined by ",", Null shown as "null".
  std::u16string column(std::u16string_view sql, SqlDialect dialect = SqlDialect::Server) {
    conn_->setDialect(dialect);
    auto rs = conn_->execute(sql);
    std::u16string out;
    for (; !rs->eof(); rs->moveNext()) {
      if (!out.empty()) out += u",";
      const Variant& v = rs->field(0);
      out += v.isNull() ? u"null" : rt::CStr(v);
    }
    return out;
  }

  // The failure of running `sql`, or an empty error when it ran.
  ScriptError failure(std::u16string_view sql, SqlDialect dialect = SqlDialect::Server) {
    conn_->setDialect(dialect);
    try {
      conn_->execute(sql);
    } catch (const ScriptError& e) {
      return e;
    }
    return ScriptError(0, u"");
  }

  SqlEngine engine_;
  test::TempDir folder_;
  std::unique_ptr<test::ScratchDatabase> server_;
  std::u16string connectionString_;
  std::shared_ptr<FixedClock> clock_;
  std::shared_ptr<Connection> conn_;
};

inline std::string show(std::u16string_view s) {
  return toUtf8(s);
}

}  // namespace vaxor::db::testing
