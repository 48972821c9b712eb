// The schema scripts made on the server: the same tables, columns, kinds and defaults as the
// SQLite file they make; and transactions on both engines.

#include <gtest/gtest.h>

#include "host/db/sql_error.h"
#include "tests/host/db_fixture.h"

namespace vaxor::db::testing {
namespace {

// The connection string is resolved against folder by databaseTarget, so a relative file such as
// site.db opens inside it.
std::shared_ptr<Session> openSession(std::u16string_view connectionString,
                                     const std::filesystem::path& folder) {
  auto session = std::make_shared<Session>();
  session->open(databaseTarget(connectionString, folder));
  return session;
}

// The values a row added without any field reads back with, key aside.
std::string defaultRow(const std::shared_ptr<Session>& session, const std::u16string& table) {
  // The set spans the whole table with an optimistic lock, so an added row with no field set is
  // stored with every default applied.
  Recordset rs;
  rs.open(u"select * from " + table, session, kCursorKeyset, kLockOptimistic);
  rs.addNew();
  rs.update();
  // The key is compared in lowercase, and so is each field name, so the two engines' spellings
  // line up.
  const std::u16string key = asciiLower(session->engine().readLayout(table).keyColumn);
  std::string row;
  for (int i = 0; i < rs.fieldCount(); ++i) {
    if (asciiLower(rs.fieldName(i)) == key) continue;
    const Variant& v = rs.field(i);
    // Each field is written as "name=type:value " or "name=null ", so a difference of kind shows
    // up as well as a difference of value.
    row += toUtf8(asciiLower(rs.fieldName(i))) + "=" +
           (v.isNull() ? std::string("null") : toUtf8(typeName(v)) + ":" + toUtf8(rt::CStr(v))) +
           " ";
  }
  return row;
}

// The same script builds a SQLite file and runs on a scratch PostgreSQL database. Then each table
// it creates is compared for key, column names in order, column kinds and the row it stores by
// default.
TEST(ServerSchema, SameTablesColumnsKindsAndDefaultsAsSqlite) {
  const std::string script = readSchema("site.sql") + readSchema("collector.sql");
  test::TempDir folder;
  createDatabase(folder.path() / "site.db", script);
  test::ScratchDatabase server;
  auto file = openSession(u"Driver=SQLite;Database=site.db", folder.path());
  auto pg = openSession(server.connectionString(), folder.path());
  runSqlScript(pg, fromUtf8(script));

  const auto tables = tablesCreatedBy(fromUtf8(script));
  // Requiring more than 20 tables keeps the loop from passing on an empty table list.
  ASSERT_GT(tables.size(), 20u);
  for (const std::u16string& table : tables) {
    const TableLayout a = file->engine().readLayout(table), b = pg->engine().readLayout(table);
    ASSERT_TRUE(b.isTable) << show(table);
    EXPECT_EQ(asciiLower(a.keyColumn), asciiLower(b.keyColumn)) << show(table);
    ASSERT_EQ(a.names.size(), b.names.size()) << show(table);
    for (std::size_t i = 0; i < a.names.size(); ++i) {
      EXPECT_EQ(asciiLower(a.names[i]), asciiLower(b.names[i])) << show(table);
      // columns is keyed by lowercase name, so the kind is found by the lowercased name from
      // names.
      EXPECT_EQ(a.columns.at(asciiLower(a.names[i])), b.columns.at(asciiLower(b.names[i])))
          << show(table) << "." << show(a.names[i]);
    }
    EXPECT_EQ(defaultRow(pg, table), defaultRow(file, table)) << show(table);
  }
}

class Transactions : public DbTest, public ::testing::WithParamInterface<SqlEngine> {
 protected:
  Transactions() : DbTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Engines, Transactions,
                         ::testing::Values(SqlEngine::SQLite, SqlEngine::PostgreSQL),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// The transaction methods are called by name, as a script would call them. BeginTrans answers 1, a
// delete is visible inside the transaction and is undone by RollbackTrans. A second BeginTrans
// inside one raises, a committed delete is seen from another connection, and CommitTrans with no
// transaction raises kNoTransaction.
TEST_P(Transactions, RollbackUndoesAndCommitKeeps) {
  auto call = [&](std::u16string_view name) {
    std::vector<Variant> none;
    return conn_->invoke(name, CallKind::Method, none);
  };
  EXPECT_EQ(rt::CLng(call(u"BeginTrans")), 1);
  conn_->execute(u"delete from Article where ArticleID=1");
  EXPECT_EQ(show(column(u"select count(*) from Article")), "5");
  call(u"RollbackTrans");
  EXPECT_EQ(show(column(u"select count(*) from Article")), "6");
  call(u"BeginTrans");
  EXPECT_THROW(call(u"BeginTrans"), ScriptError);
  conn_->execute(u"delete from Article where ArticleID=1");
  call(u"CommitTrans");
  EXPECT_EQ(rt::CLng(another()->execute(u"select count(*) from Article")->field(0)), 5);
  try {
    call(u"CommitTrans");
    ADD_FAILURE() << "a commit without a transaction";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), kNoTransaction);
  }
}

}  // namespace
}  // namespace vaxor::db::testing
