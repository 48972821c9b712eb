#include "host/db/statement.h"

#include <sqlite3.h>

#include "host/db/session.h"
#include "host/db/sql_error.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {
// A text often run statement is kept prepared this many times over, for record sets that are
// open on it at once.
constexpr std::size_t kIdlePerText = 4;
}  // namespace

void StatementFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

StatementHandle StatementCache::take(std::string_view sql) {
  std::vector<StatementHandle>* idle = idle_.find(sql);
  if (!idle || idle->empty()) return {};
  StatementHandle stmt = std::move(idle->back());
  idle->pop_back();
  return stmt;
}

void StatementCache::give(std::string_view sql, StatementHandle stmt) {
  sqlite3_reset(stmt.get());
  sqlite3_clear_bindings(stmt.get());
  std::vector<StatementHandle>* idle = idle_.find(sql);
  if (!idle) idle = &idle_.put(sql, {});
  if (idle->size() < kIdlePerText) idle->push_back(std::move(stmt));
}

Statement::Statement(std::shared_ptr<Session> session, std::string sql, StatementHandle stmt,
                     std::u16string_view source)
    : session_(std::move(session)),
      generation_(session_->generation()),
      sql_(std::move(sql)),
      stmt_(std::move(stmt)),
      source_(source) {}

Statement::~Statement() {
  if (stmt_ && session_) session_->giveBack(generation_, sql_, std::move(stmt_));
}

void Statement::bind(std::span<const SqlParam> params, int first) {
  int index = first;
  for (const SqlParam& p : params) {
    switch (p.kind) {
      case SqlParam::Kind::Integer:
        sqlite3_bind_int64(stmt_.get(), index, p.integer);
        break;
      case SqlParam::Kind::Real:
        sqlite3_bind_double(stmt_.get(), index, p.real);
        break;
      case SqlParam::Kind::Text:
        sqlite3_bind_text(stmt_.get(), index, p.text.data(), static_cast<int>(p.text.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    ++index;
  }
}

void Statement::bindKey(int index, int64_t key) {
  sqlite3_bind_int64(stmt_.get(), index, key);
}

void Statement::bindNull(int index) {
  sqlite3_bind_null(stmt_.get(), index);
}

void Statement::bindStored(int index, const std::optional<SqlParam>& value) {
  if (value) {
    bind({&*value, 1}, index);
  } else {
    bindNull(index);
  }
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message belongs to the connection until the next call; take it before resetting.
  std::u16string message = fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_.get())));
  sqlite3_reset(stmt_.get());
  session_->fail(err::DbError, std::move(message), statementDetail(source_));
}

void Statement::reset() {
  sqlite3_reset(stmt_.get());
}

int Statement::columnCount() const {
  return sqlite3_column_count(stmt_.get());
}

}  // namespace vaxor::db
