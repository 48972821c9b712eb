/*
 * Runs one connection's life cycle and its caches. open takes a pooled engine connection for the
 * target's key, or opens a new one, then attaches the session and bumps the generation. close
 * empties the rewrite, statement and layout caches, hands the engine back to the pool and bumps
 * the generation again. A statement goes from rewrite (cached only when all its tables are known)
 * to prepare (cached handle or a new one) to run, which steps it to its end. Failures go through
 * fail, which first replaces the errors collection with that one failure.
 */
#include "host/db/session.h"

#include <system_error>

#include "host/db/handle_pool.h"
#include "host/db/postgres_engine.h"
#include "host/db/sql_error.h"
#include "host/db/sqlite_engine.h"
#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

// The clock starts as the system clock; the engine exists only between open and close.
Session::Session() : clock_(std::make_shared<SystemClock>()) {}

Session::~Session() {
  // Hands an open engine back to the pool instead of dropping it; a session never opened does
  // nothing.
  close();
}

void Session::open(const DatabaseTarget& target) {
  // Refused before any work, so an engine already held is never replaced.
  if (engine_) fail(kAlreadyOpen, std::u16string(kAlreadyOpenText));
  if (target.engine == SqlEngine::SQLite) {
    std::error_code ec;
    // The error_code overload returns false rather than throwing, so a missing or unreadable path
    // both end in kOpenFailed; PostgreSQL targets skip the check.
    if (!std::filesystem::is_regular_file(target.file, ec)) {
      fail(kOpenFailed, u"Could not find the database file '" + target.file.u16string() + u"'.");
    }
  }
  // A handle that an earlier close gave back under the same key is reused; its lock timeout is set
  // again because it still carries the previous session's value.
  std::unique_ptr<EngineConnection> engine = HandlePool::shared().take(target.key);
  if (engine) {
    engine->setLockTimeout(timeoutSeconds_);
  } else {
    try {
      engine = target.engine == SqlEngine::SQLite ? openSqlite(target.file, timeoutSeconds_)
                                                  : openPostgres(target, timeoutSeconds_);
    } catch (const EngineError& e) {
      // fail never returns, so engine is non-null past this block.
      fail(kOpenFailed, u"Cannot open " + target.shown + u": " + fromUtf8(e.message) + u".");
    }
  }
  // Again for a pooled connection: the SQL functions read this session's clock.
  engine->attach(*this);
  engine_ = std::move(engine);
  engineKind_ = target.engine;
  poolKey_ = target.key;
  // A lease made under an older generation no longer matches, so giveBack drops its handle rather
  // than caching it.
  ++generation_;
}

void Session::close() {
  if (!engine_) return;
  // The cached prepared statements belong to this engine handle, so they are dropped before it
  // goes to the pool.
  rewritten_.clear();
  statements_.clear();
  layouts_.clear();
  HandlePool::shared().give(poolKey_, std::move(engine_));
  engine_.reset();
  ++generation_;
}

EngineConnection& Session::engine() {
  requireOpen();
  return *engine_;
}

void Session::setTimeoutSeconds(int32_t seconds) {
  timeoutSeconds_ = seconds;
  // While closed the value is only kept; open applies it to the next engine, new or pooled.
  if (engine_) engine_->setLockTimeout(seconds);
}

void Session::setClock(std::shared_ptr<const Clock> clock) {
  clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Session::setDialect(SqlDialect dialect) {
  // Rewrites depend on the dialect, so a change empties that cache; setting the same dialect keeps
  // it.
  if (dialect != dialect_) rewritten_.clear();
  dialect_ = dialect;
}

void Session::requireOpen() {
  if (!engine_) fail(err::ObjectClosed, standardDescription(err::ObjectClosed));
}

std::shared_ptr<const RewrittenSql> Session::rewrite(std::u16string_view legacy) {
  requireOpen();
  if (auto* hit = rewritten_.find(legacy)) return *hit;
  std::shared_ptr<const RewrittenSql> result;
  try {
    result = std::make_shared<const RewrittenSql>(rewriteSql(legacy, dialect_, engineKind_, *this));
  } catch (const ScriptError& e) {
    // Rewriter errors were raised elsewhere, so they are only recorded and rethrown; engine errors
    // from schema lookups during the rewrite become DbError with the statement as detail.
    record(e.number(), e.description());
    throw;
  } catch (const EngineError& e) {
    fail(err::DbError, fromUtf8(e.message), statementDetail(legacy));
  }
  // A statement naming a table that is not there yet is rewritten again next time, so a table
  // created later is seen with its columns.
  if (result->tablesKnown) rewritten_.put(legacy, result);
  return result;
}

Statement Session::prepare(std::string_view sql, std::u16string_view source) {
  requireOpen();
  // take removes the cached handle, so two leases never share one; the Statement returns it later
  // through giveBack.
  StatementHandle stmt = statements_.take(sql);
  if (!stmt) {
    try {
      stmt = engine_->prepare(sql);
    } catch (const EngineError& e) {
      fail(err::DbError, fromUtf8(e.message), statementDetail(source));
    }
  }
  return Statement(shared_from_this(), std::string(sql), std::move(stmt), source);
}

int64_t Session::run(const RewrittenSql& statement, std::u16string_view source) {
  int64_t changes = 0;
  {
    // The statement lives only in this block, so its handle is given back before keysGiven runs
    // and before schemaChanged can empty the cache.
    Statement stmt = prepare(statement.sql, source);
    stmt.bind(statement.params);
    while (stmt.step()) {
      // With RETURNING each inserted row yields its key in column 0; the engine keeps it for
      // @@IDENTITY.
      if (statement.returnsKey) engine_->noteInsertedKey(stmt.integer(0));
    }
    // A SELECT reports -1; an UPDATE that touched 3 rows reports 3.
    changes = statement.kind == StatementKind::Select ? -1 : stmt.changes();
  }
  // keyedTable is set for an INSERT that gives the key itself; only when rows were added does the
  // engine move its key counter past them.
  if (!statement.keyedTable.empty() && changes > 0) {
    try {
      engine_->keysGiven(statement.keyedTable, keyColumn(statement.keyedTable));
    } catch (const EngineError& e) {
      fail(err::DbError, fromUtf8(e.message), statementDetail(source));
    }
  }
  if (statement.kind == StatementKind::Schema) schemaChanged();
  return changes;
}

void Session::giveBack(uint64_t generation, std::string_view sql, StatementHandle stmt) {
  // A statement of a connection that has been closed since is finalized, not kept.
  if (generation == generation_ && engine_) statements_.give(sql, std::move(stmt));
}

void Session::schemaChanged() {
  rewritten_.clear();
  layouts_.clear();
  statements_.clear();
  // The engine drops its own derived state too.
  if (engine_) engine_->schemaChanged();
}

void Session::begin() {
  requireOpen();
  // A nested transaction is refused before any SQL is sent.
  if (engine_->inTransaction()) {
    fail(kNotAllowedInContext, u"A transaction is already open on this connection.");
  }
  try {
    engine_->execute("BEGIN");
  } catch (const EngineError& e) {
    fail(err::DbError, fromUtf8(e.message));
  }
}

void Session::commit() {
  requireOpen();
  // Without a transaction this fails with kNoTransaction instead of sending COMMIT to the engine.
  if (!engine_->inTransaction()) fail(kNoTransaction, std::u16string(kNoTransactionText));
  try {
    engine_->execute("COMMIT");
  } catch (const EngineError& e) {
    fail(err::DbError, fromUtf8(e.message));
  }
}

void Session::rollback() {
  requireOpen();
  if (!engine_->inTransaction()) fail(kNoTransaction, std::u16string(kNoTransactionText));
  try {
    engine_->execute("ROLLBACK");
  } catch (const EngineError& e) {
    fail(err::DbError, fromUtf8(e.message));
  }
}

const TableLayout& Session::layout(std::u16string_view table) {
  // Keyed lower-cased, so "Orders" and "ORDERS" share one entry.
  std::u16string key = asciiLower(table);
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  requireOpen();
  TableLayout found;
  try {
    found = engine_->readLayout(table);
  } catch (const EngineError& e) {
    fail(err::DbError, fromUtf8(e.message) + u" (reading the layout of table '" +
                           std::u16string(table) + u"')");
  }
  // A missing table is looked up again next time: another process may create it meanwhile.
  if (found.columns.empty()) {
    // One slot overwritten by each miss: the returned reference holds only until the next lookup
    // of a missing table.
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
  // An unknown column, or any column of a missing table, gives ColumnKind::Missing.
  return it == t.columns.end() ? ColumnKind::Missing : it->second;
}

std::u16string Session::keyColumn(std::u16string_view table) {
  return layout(table).key;
}

bool Session::isKeyword(std::u16string_view word) {
  requireOpen();
  return engine_->isKeyword(word);
}

void Session::record(int32_t number, std::u16string description) {
  // As with the legacy providers, the collection holds the errors of the latest failure.
  errors_.clear();
  errors_.push_back({number, std::move(description)});
}

void Session::fail(int32_t number, std::u16string description, std::u16string detail) {
  // Copied here because description is moved into the exception next.
  record(number, description);
  throw ScriptError(number, std::move(description)).ofDatabase().withDetail(std::move(detail));
}

}  // namespace vaxor::db
