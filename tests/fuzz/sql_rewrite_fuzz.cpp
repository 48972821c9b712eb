// Legacy SQL as the pages and label options build it: the tokenizer and the one-pass dialect
// rewriter in both dialects against the site schema, and SELECTs run on the engine so that the
// SQL functions of the dialects see what the statements hand them. Outside input that the
// helpers of sql_safety.h put into a statement must stay one literal: the rewritten statement
// keeps its shape and the value comes back as its parameter.

#include <sqlite3.h>

#include <cstdlib>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/session.h"
#include "host/db/sqlite_engine.h"
#include "host/db/sql_rewriter.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/script_error.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/fuzz_site.h"

using namespace vaxor;

namespace {

// A statement may ask the engine for endless work (a recursive query, a join of large series):
// it is stopped after this many engine steps, and no value may grow past a megabyte.
constexpr int kStepsBetweenChecks = 1000;
constexpr int kMaxChecks = 2000;

int stopLongStatements(void* counter) {
  return ++*static_cast<int*>(counter) > kMaxChecks;
}

db::Connection& connection(db::SqlDialect dialect) {
  // Made after the site, so closed before the site's folder goes.
  static const std::unique_ptr<db::Connection> open = [] {
    auto c = std::make_unique<db::Connection>();
    c->setSiteFolder(fuzz::FuzzSite::get().folder());
    c->open(u"Driver=SQLite;Database=site.db");
    sqlite3_limit(db::sqliteHandle(c->session()->engine()), SQLITE_LIMIT_LENGTH, 1 << 20);
    return c;
  }();
  open->setDialect(dialect);
  return *open;
}

void runStatement(std::u16string_view statement, db::SqlDialect dialect) {
  db::Connection& c = connection(dialect);
  db::RewrittenSql rewritten;
  try {
    rewritten = db::rewriteSql(statement, dialect, db::SqlEngine::SQLite, *c.session());
  } catch (const ScriptError&) {
    return;
  }
  if (rewritten.kind != db::StatementKind::Select) return;
  int checks = 0;
  sqlite3_progress_handler(db::sqliteHandle(c.session()->engine()), kStepsBetweenChecks, stopLongStatements,
                           &checks);
  try {
    auto rows = c.execute(statement);
    for (int n = 0; n < 20 && !rows->eof(); ++n) {
      for (int i = 0; i < rows->fieldCount(); ++i) (void)rows->field(i);
      rows->moveNext();
    }
    rows->close();
  } catch (const ScriptError&) {
  }
  sqlite3_progress_handler(db::sqliteHandle(c.session()->engine()), 0, nullptr, nullptr);
}

db::RewrittenSql rewrite(const std::u16string& statement) {
  return db::rewriteSql(statement, db::SqlDialect::Server, db::SqlEngine::SQLite,
                     *connection(db::SqlDialect::Server).session());
}

// A value put between apostrophes stays one text literal, and as a LIKE value it matches itself.
void checkTextValue(const std::u16string& value) {
  const std::u16string shape = u"select Title from Article where Title='";
  const db::RewrittenSql plain = rewrite(shape + u"x' and ArticleID=1");
  const db::RewrittenSql escaped = rewrite(shape + db::sqlEscapeText(value) + u"' and ArticleID=1");
  if (escaped.sql != plain.sql || escaped.params.size() != 2 ||
      escaped.params[0].text != toUtf8(value)) {
    std::abort();
  }
  const std::u16string like = u"select ArticleID from Article where ArticleID=1 and " +
                              db::sqlTextLiteral(value) + u" like '%" + db::sqlLikeValue(value) +
                              u"%'";
  auto rows = connection(db::SqlDialect::Server).execute(like);
  if (rows->eof()) std::abort();
}

// An accepted list of numbers is nothing but numbers in the statement.
void checkIntegerList(const std::u16string& value) {
  std::u16string list;
  try {
    list = db::sqlIntegerList(Variant(value));
  } catch (const ScriptError&) {
    return;
  }
  const db::RewrittenSql r = rewrite(u"select Title from Article where ArticleID in (" + list + u")");
  for (const db::SqlParam& p : r.params) {
    if (p.kind != db::SqlParam::Kind::Integer) std::abort();
  }
}

}  // namespace

VAXOR_FUZZ_HARNESS(sql_rewrite) {
  fuzz::FuzzInput in(input);
  const uint8_t mode = in.byte();
  const std::u16string text = fromUtf8(in.rest());
  switch (mode % 4) {
    case 0:
      return runStatement(text, db::SqlDialect::Server);
    case 1:
      return runStatement(text, db::SqlDialect::FileDatabase);
    case 2:
      return checkTextValue(text);
    default:
      return checkIntegerList(text);
  }
}
