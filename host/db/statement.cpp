/*
 * Leases prepared engine statements from a per-text idle cache and wraps each one so that binding,
 * stepping and reading go through the session. StatementCache::take hands out the statement given
 * back most recently for a SQL text. A Statement holds that handle together with its session and
 * the session generation read at construction, and its destructor passes all three to
 * Session::giveBack. The session values Now and LastKey are resolved at bind time. Engine failures
 * during step are reported through the session with the caller's source text.
 */
#include "host/db/statement.h"

#include "host/db/iso_date.h"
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

// Last in, first out: the statement returned most recently is reused. An unknown text or an empty
// list yields an empty handle.
StatementHandle StatementCache::take(std::string_view sql) {
  std::vector<StatementHandle>* idle = idle_.find(sql);
  if (!idle || idle->empty()) return {};
  StatementHandle stmt = std::move(idle->back());
  idle->pop_back();
  return stmt;
}

void StatementCache::give(std::string_view sql, StatementHandle stmt) {
  // Reset and clearing happen before the size check, so even a statement that is then dropped has
  // ended its read. When kIdlePerText are already kept, the handle is destroyed at the end of this
  // call instead of stored.
  stmt->reset();
  stmt->clearBindings();
  std::vector<StatementHandle>* idle = idle_.find(sql);
  // First return of this text: an empty list is created under it.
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

// A moved-from Statement has no handle, so only the last owner gives the statement back, tagged
// with the generation read at construction.
Statement::~Statement() {
  if (stmt_ && session_) session_->giveBack(generation_, sql_, std::move(stmt_));
}

// Parameters take consecutive indexes from `first`: three params with first = 2 bind indexes 2, 3
// and 4.
void Statement::bind(std::span<const SqlParam> params, int first) {
  int index = first;
  for (const SqlParam& p : params) {
    switch (p.kind) {
      case SqlParam::Kind::Now: {
        // Now is read from the session's clock at bind time and bound as ISO date text.
        SqlParam now{SqlParam::Kind::Text, 0, 0, isoDateText(session_->clock().now())};
        stmt_->bind(index, &now);
        break;
      }
      case SqlParam::Kind::LastKey: {
        auto key = session_->engine().lastInsertKey();
        SqlParam value{SqlParam::Kind::Integer, key.value_or(0), 0, {}};
        // With no last insert key the parameter is bound as NULL, not as the 0 placed in value.
        stmt_->bind(index, key ? &value : nullptr);
        break;
      }
      default:
        stmt_->bind(index, &p);
        break;
    }
    ++index;
  }
}

void Statement::bindKey(int index, int64_t key) {
  SqlParam value{SqlParam::Kind::Integer, key, 0, {}};
  stmt_->bind(index, &value);
}

void Statement::bindNull(int index) {
  stmt_->bind(index, nullptr);
}

void Statement::bindStored(int index, const std::optional<SqlParam>& value) {
  if (value) {
    // Goes through bind, so a stored Now or LastKey still resolves against the session.
    bind({&*value, 1}, index);
  } else {
    bindNull(index);
  }
}

bool Statement::step() {
  try {
    return stmt_->step();
  } catch (const EngineError& e) {
    // An engine failure becomes a session failure carrying the engine's UTF-8 message as UTF-16
    // and the caller's source statement.
    session_->fail(err::DbError, fromUtf8(e.message), statementDetail(source_));
  }
}

void Statement::reset() {
  stmt_->reset();
}

int Statement::columnCount() const {
  return stmt_->columnCount();
}

std::u16string Statement::columnName(int i) const {
  return stmt_->columnName(i);
}

ColumnKind Statement::columnKind(int i) const {
  return stmt_->columnKind(i);
}

int64_t Statement::integer(int column) const {
  return stmt_->integer(column);
}

std::optional<std::string_view> Statement::text(int column) const {
  return stmt_->text(column);
}

void Statement::appendRow(RowBuffer& rows, const std::vector<bool>* wanted) const {
  stmt_->appendRow(rows, wanted);
}

int64_t Statement::changes() const {
  return stmt_->changes();
}

}  // namespace vaxor::db
