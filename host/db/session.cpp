#include "host/db/session.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

#include "host/db/handle_pool.h"
#include "host/db/sql_error.h"
#include "host/db/sql_functions.h"
#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

int busyMilliseconds(int32_t seconds) {
  // A timeout of 0 waits for as long as it takes, as the legacy providers read it.
  if (seconds <= 0 || seconds > INT_MAX / 1000) return INT_MAX;
  return seconds * 1000;
}

}  // namespace

Session::Session() : clock_(std::make_shared<SystemClock>()) {}

Session::~Session() {
  close();
}

void Session::open(const std::filesystem::path& file) {
  if (db_) fail(kAlreadyOpen, std::u16string(kAlreadyOpenText));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    fail(kOpenFailed, u"Could not find the database file '" + file.u16string() + u"'.");
  }
  sqlite3* db = HandlePool::shared().take(file.string());
  if (db) {
    sqlite3_busy_timeout(db, busyMilliseconds(timeoutSeconds_));
  } else {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, busyMilliseconds(timeoutSeconds_));
      // WAL lets one process publish while others read; NORMAL sync is safe with WAL.
      rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                        nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
      std::u16string message = db ? fromUtf8(sqlite3_errmsg(db)) : u"out of memory";
      sqlite3_close_v2(db);
      fail(kOpenFailed,
           u"Cannot open the database file '" + file.u16string() + u"': " + message + u".");
    }
  }
  // Again for a pooled handle: the functions read this connection's clock.
  registerSqlFunctions(db, *this);
  db_ = db;
  file_ = file.string();
  ++generation_;
}

void Session::close() {
  if (!db_) return;
  rewritten_.clear();
  statements_.clear();
  layouts_.clear();
  // Statements still leased by record sets are finalized when those end; close_v2 waits for them.
  if (!HandlePool::shared().give(file_, db_)) sqlite3_close_v2(db_);
  db_ = nullptr;
  ++generation_;
}

void Session::setTimeoutSeconds(int32_t seconds) {
  timeoutSeconds_ = seconds;
  if (db_) sqlite3_busy_timeout(db_, busyMilliseconds(seconds));
}

void Session::setClock(std::shared_ptr<const Clock> clock) {
  clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Session::setDialect(SqlDialect dialect) {
  if (dialect != dialect_) rewritten_.clear();
  dialect_ = dialect;
}

void Session::requireOpen() {
  if (!db_) fail(err::ObjectClosed, standardDescription(err::ObjectClosed));
}

std::shared_ptr<const RewrittenSql> Session::rewrite(std::u16string_view legacy) {
  requireOpen();
  if (auto* hit = rewritten_.find(legacy)) return *hit;
  std::shared_ptr<const RewrittenSql> result;
  try {
    result = std::make_shared<const RewrittenSql>(rewriteSql(legacy, dialect_, *this));
  } catch (const ScriptError& e) {
    record(e.number(), e.description());
    throw;
  }
  if (result->tablesKnown) rewritten_.put(legacy, result);
  return result;
}

Statement Session::prepare(std::string_view sql, std::u16string_view source) {
  requireOpen();
  StatementHandle stmt = statements_.take(sql);
  if (!stmt) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) failStatement(source);
    stmt.reset(raw);
  }
  return Statement(shared_from_this(), std::string(sql), std::move(stmt), source);
}

int64_t Session::run(const RewrittenSql& statement, std::u16string_view source) {
  int64_t changes = 0;
  {
    Statement stmt = prepare(statement.sql, source);
    stmt.bind(statement.params);
    while (stmt.step()) {
    }
    changes = statement.kind == StatementKind::Select ? -1 : sqlite3_changes64(db_);
  }
  if (statement.kind == StatementKind::Schema) schemaChanged();
  return changes;
}

void Session::giveBack(uint64_t generation, std::string_view sql, StatementHandle stmt) {
  // A statement of a connection that has been closed since is finalized, not kept.
  if (generation == generation_ && db_) statements_.give(sql, std::move(stmt));
}

void Session::schemaChanged() {
  rewritten_.clear();
  layouts_.clear();
}

const Session::TableLayout& Session::layout(std::u16string_view table) {
  std::u16string key = asciiLower(table);
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  TableLayout found;
  {
    Statement kind = prepare(
        "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type IN "
        "('table', 'view')",
        u"table lookup");
    SqlParam name{SqlParam::Kind::Text, 0, 0, toUtf8(table)};
    kind.bind({&name, 1});
    if (kind.step()) {
      found.isTable =
          std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(kind.get(), 0))) ==
          "table";
    }
    Statement columns = prepare("SELECT name, type FROM pragma_table_info(?1)", u"table layout");
    columns.bind({&name, 1});
    while (columns.step()) {
      auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(columns.get(), i);
        return std::string_view(t ? reinterpret_cast<const char*>(t) : "");
      };
      found.columns.emplace(asciiLower(fromUtf8(text(0))), columnKindOfDeclaredType(text(1)));
    }
  }
  // A missing table is looked up again next time: another process may create it meanwhile.
  if (found.columns.empty()) {
    missing_ = std::move(found);
    return missing_;
  }
  return layouts_.emplace(std::move(key), std::move(found)).first->second;
}

bool Session::isTable(std::u16string_view name) {
  return layout(name).isTable;
}

ColumnKind Session::columnKind(std::u16string_view table, std::u16string_view column) {
  const TableLayout& t = layout(table);
  auto it = t.columns.find(asciiLower(column));
  return it == t.columns.end() ? ColumnKind::Missing : it->second;
}

void Session::record(int32_t number, std::u16string description) {
  // As with the legacy providers, the collection holds the errors of the latest failure.
  errors_.clear();
  errors_.push_back({number, std::move(description)});
}

void Session::fail(int32_t number, std::u16string description, std::u16string detail) {
  record(number, description);
  throw ScriptError(number, std::move(description)).ofDatabase().withDetail(std::move(detail));
}

void Session::failStatement(std::u16string_view source) {
  std::u16string message = db_ ? fromUtf8(sqlite3_errmsg(db_)) : u"the connection is closed";
  fail(err::DbError, std::move(message), statementDetail(source));
}

}  // namespace vaxor::db
