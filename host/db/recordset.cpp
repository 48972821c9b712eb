/*
 * Implements a script record set over a Session. Opening rewrites the statement. A statement
 * without rows just runs. A query loads either a snapshot of every row, or a keyset: the row keys,
 * with rows fetched later in windows of kKeysetBatch by one prepared statement that takes keys as
 * parameters. Field reads are cached per column and checked against stamp_, which moves and edits
 * bump so the cache is read again. Edits stay pending per column until Update writes them by key,
 * and every move calls Update first. The set counts as open only while the session keeps the
 * generation seen at open.
 */
#include "host/db/recordset.h"

#include <algorithm>

#include "host/db/connection.h"
#include "host/db/field_value.h"
#include "host/db/sql_error.h"
#include "host/db/sql_tokenizer.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {
// Kept static so field() can return a reference for the unset columns of an added row.
const Variant kNullValue{Null{}};

// The parts of a keyset's row statement ("SELECT columns FROM target WHERE key IN (...)"): the
// columns with the key after them, and the table with its alias if it has one.
struct RowShape {
  std::string_view columns, target;
};

// Splits rowSql at its last " FROM <table>" and last " WHERE ". For "SELECT a,b,k FROM t x WHERE k
// IN (...)" with tableSql "t", columns is "a,b,k" and target is "t x". The offset 6 skips " FROM
// ".
RowShape rowShape(const KeysetPlan& plan) {
  const std::string_view sql = plan.rowSql;
  const std::size_t from = sql.rfind(" FROM " + plan.tableSql);
  const std::size_t where = sql.rfind(" WHERE ");
  constexpr std::size_t kSelect = 7;  // "SELECT "
  return {sql.substr(kSelect, from - kSelect), sql.substr(from + 6, where - from - 6)};
}
}  // namespace

void Recordset::requireClosed() const {
  if (isOpen()) throw ScriptError(kAlreadyOpen, std::u16string(kAlreadyOpenText));
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

// Reopening or closing the session changes its generation, so the set reads as closed without
// being touched itself.
bool Recordset::isOpen() const {
  return open_ && session_ && session_->generation() == generation_;
}

void Recordset::requireOpen() const {
  if (!isOpen()) throw ScriptError(err::ObjectClosed);
}

void Recordset::requireCurrent() const {
  requireOpen();
  // During AddNew the new row counts as current, even at EOF.
  if (edit_ == Edit::Adding) return;
  if (bof() || eof()) throw ScriptError(err::NoCurrentRecord);
}

void Recordset::requireColumnIndex(int i) const {
  requireOpen();
  if (i < 0 || i >= static_cast<int>(names_.size())) throw ScriptError(err::ItemNotFound);
}

void Recordset::requireUpdatable() const {
  requireOpen();
  if (lockType_ == kLockReadOnly || !keyset_) {
    throw ScriptError(kNotUpdatable,
                      u"Current Recordset does not support updating: " +
                          std::u16string(lockType_ == kLockReadOnly
                                             ? u"it was opened read-only (lock type 1)."
                                             : u"only a record set over one table can be."));
  }
}

void Recordset::setCursorType(int32_t type) {
  requireClosed();
  cursorType_ = type;
}

void Recordset::setLockType(int32_t type) {
  requireClosed();
  lockType_ = type;
}

void Recordset::setActiveConnection(std::shared_ptr<Connection> connection) {
  requireClosed();
  connection_ = std::move(connection);
}

// Leaves session_, generation_, cursor and lock types, source_ and stamp_ alone. Only the row data
// and edit state are dropped.
void Recordset::reset() {
  open_ = false;
  statement_.reset();
  names_.clear();
  kinds_.clear();
  byName_.clear();
  keyset_ = false;
  keys_.clear();
  rowStatement_.reset();
  rows_.reset(0);
  windowStart_ = -1;
  windowRows_.clear();
  wanted_.clear();
  position_ = 0;
  values_.clear();
  valueStamps_.clear();
  edit_ = Edit::None;
  pending_.clear();
}

void Recordset::open(std::u16string_view statement, Connection& connection, int32_t cursorType,
                     int32_t lockType) {
  requireClosed();
  // Holds the connection through a shared pointer taken from weak_from_this. This is null when the
  // connection is not owned by a shared_ptr.
  connection_ = std::dynamic_pointer_cast<Connection>(connection.weak_from_this().lock());
  open(statement, connection.session(), cursorType, lockType);
}

void Recordset::open(std::u16string_view statement, const std::shared_ptr<Session>& session,
                     int32_t cursorType, int32_t lockType) {
  requireClosed();
  if (!session->isOpen()) throw ScriptError(err::ObjectClosed);
  reset();
  session_ = session;
  // Saved so isOpen can tell when the session has moved on.
  generation_ = session->generation();
  cursorType_ = cursorType;
  lockType_ = lockType;
  source_ = statement;
  statement_ = session->rewrite(statement);
  if (statement_->kind != StatementKind::Select) {
    // As with the legacy providers, a statement without rows runs and leaves the set closed.
    session->run(*statement_, statement);
    return;
  }
  if (statement_->keyset) {
    loadKeyset(*statement_->keyset);
  } else {
    loadSnapshot(*statement_);
  }
  // One cache slot per visible field. Bumping stamp_ afterwards makes the first read of each field
  // go to the rows.
  values_.assign(names_.size(), Variant());
  valueStamps_.assign(names_.size(), 0);
  ++stamp_;
  open_ = true;
}

// Names are matched ignoring ASCII case. For duplicate names, emplace keeps the first index.
void Recordset::readLayout(const Statement& stmt, int columns) {
  for (int i = 0; i < columns; ++i) {
    names_.push_back(stmt.columnName(i));
    kinds_.push_back(stmt.columnKind(i));
    byName_.emplace(asciiLower(names_.back()), i);
  }
}

// On a server with a limit within one batch, the direct path fetches every row with its key at
// once and makes all rows one window starting at 0. Otherwise only the keys are read now, and
// wanted_ marks just the trailing key column, so other columns are fetched only once something
// reads them.
void Recordset::loadKeyset(const KeysetPlan& plan) {
  // A few rows from a server come with their keys in one exchange: each exchange costs more
  // than the rows.
  const bool direct = session_->engineKind() == SqlEngine::PostgreSQL && plan.limit &&
                      *plan.limit <= kKeysetBatch;
  if (!direct) {
    Statement keys = session_->prepare(plan.keysSql, source_);
    keys.bind(plan.keysParams);
    while (keys.step()) keys_.push_back(keys.integer(0));
  }
  rowStatement_.emplace(session_->prepare(plan.rowSql, source_));
  rowStatement_->bind(plan.rowParams);
  // The last column is the key that places each row of a window.
  const int columns = rowStatement_->columnCount();
  // The trailing key column is left out of the fields but kept in rows_.
  readLayout(*rowStatement_, columns - 1);
  rows_.reset(columns);
  wanted_.assign(columns, !direct);
  wanted_.back() = true;
  keyset_ = true;
  if (direct) {
    wanted_.assign(columns, true);
    Statement rows = session_->prepare(plan.directSql, source_);
    rows.bind(plan.rowParams);
    // The row parameters come first, and the key parameters are numbered after them.
    rows.bind(plan.keysParams, static_cast<int>(plan.rowParams.size()) + 1);
    while (rows.step()) {
      windowRows_.push_back(static_cast<int>(rows_.rows()));
      keys_.push_back(rows.integer(columns - 1));
      rows.appendRow(rows_);
    }
    windowStart_ = 0;
  }
}

// Every row is read at open, so position_ indexes rows_ directly.
void Recordset::loadSnapshot(const RewrittenSql& statement) {
  Statement stmt = session_->prepare(statement.sql, source_);
  stmt.bind(statement.params);
  readLayout(stmt, stmt.columnCount());
  rows_.reset(stmt.columnCount());
  while (stmt.step()) stmt.appendRow(rows_);
}

// A keyset counts keys, so a row deleted since open still counts until reading it throws
// NoCurrentRecord.
int64_t Recordset::rowTotal() const {
  return keyset_ ? static_cast<int64_t>(keys_.size()) : static_cast<int64_t>(rows_.rows());
}

bool Recordset::bof() const {
  requireOpen();
  return rowTotal() == 0 || position_ < 0;
}

bool Recordset::eof() const {
  requireOpen();
  return rowTotal() == 0 || position_ >= rowTotal();
}

int64_t Recordset::recordCount() const {
  requireOpen();
  return rowTotal();
}

void Recordset::moveTo(int64_t position) {
  // Positions run from -1 (BOF) to rowTotal (EOF). Move(100) on 5 rows lands at 5, which is EOF.
  // The stamp bump discards cached field values.
  position_ = std::clamp<int64_t>(position, -1, rowTotal());
  ++stamp_;
}

void Recordset::saveBeforeMove() {
  requireOpen();
  // Pending values belong to the current row, so they are written before the cursor leaves it.
  if (edit_ != Edit::None) update();
}

void Recordset::moveFirst() {
  saveBeforeMove();
  moveTo(0);
}

void Recordset::moveLast() {
  saveBeforeMove();
  // On an empty set this is -1, which is BOF.
  moveTo(rowTotal() - 1);
}

void Recordset::moveNext() {
  saveBeforeMove();
  if (eof()) throw ScriptError(err::NoCurrentRecord);
  moveTo(position_ + 1);
}

void Recordset::movePrevious() {
  saveBeforeMove();
  if (bof()) throw ScriptError(err::NoCurrentRecord);
  moveTo(position_ - 1);
}

void Recordset::move(int64_t n) {
  saveBeforeMove();
  // With n == 0, either BOF or EOF throws.
  if ((n >= 0 && eof()) || (n <= 0 && bof())) throw ScriptError(err::NoCurrentRecord);
  moveTo(position_ + n);
}

int64_t Recordset::absolutePosition() const {
  // Empty sets report -2, because bof() is true.
  if (bof()) return -2;
  if (eof()) return -3;
  return position_ + 1;
}

void Recordset::setAbsolutePosition(int64_t position) {
  saveBeforeMove();
  if (position < 1 || position > rowTotal()) {
    throw ScriptError(kInvalidArgument, u"AbsolutePosition " +
                                            rt::formatNumber(static_cast<double>(position)) +
                                            u" is outside the record set.");
  }
  moveTo(position - 1);
}

Variant Recordset::bookmark() const {
  requireCurrent();
  return Variant(static_cast<double>(position_ + 1));
}

void Recordset::setBookmark(const Variant& bookmark) {
  // Converted before saving pending edits, so a bad value fails with nothing written. Only whole
  // numbers from 1 to rowTotal are accepted: 2.5 is refused.
  double value = rt::CDbl(bookmark);
  saveBeforeMove();
  if (value < 1 || value > static_cast<double>(rowTotal()) ||
      value != static_cast<int64_t>(value)) {
    throw ScriptError(kInvalidArgument, u"The bookmark is not one of this record set.");
  }
  moveTo(static_cast<int64_t>(value) - 1);
}

int Recordset::fieldCount() const {
  requireOpen();
  return static_cast<int>(names_.size());
}

const std::u16string& Recordset::fieldName(int i) const {
  requireColumnIndex(i);
  return names_[i];
}

ColumnKind Recordset::fieldKind(int i) const {
  requireColumnIndex(i);
  return kinds_[i];
}

int Recordset::columnIndex(std::u16string_view name) const {
  requireOpen();
  auto it = byName_.find(asciiLower(name));
  // Returns -1 when the name is not found. requireColumn turns that into ItemNotFound with the
  // name added.
  return it == byName_.end() ? -1 : it->second;
}

int Recordset::requireColumn(std::u16string_view name) const {
  int i = columnIndex(name);
  if (i < 0) {
    throw ScriptError(err::ItemNotFound, standardDescription(err::ItemNotFound) + u" (field '" +
                                             std::u16string(name) + u"')");
  }
  return i;
}

void Recordset::fetchWindow() {
  // Forwards from the current row, or backwards when the walk goes that way.
  int64_t start = position_;
  if (windowStart_ >= 0 && position_ < windowStart_) {
    // Walking backwards puts the current row last in the window. With a batch of 10 and position
    // 25 below a window at 30, the start is 16.
    start = std::max<int64_t>(0, position_ - kKeysetBatch + 1);
  }
  const int64_t end = std::min<int64_t>(start + kKeysetBatch, rowTotal());
  const int first = static_cast<int>(statement_->keyset->rowParams.size()) + 1;
  // All batch slots are bound each time, with unused ones set to null, so the single prepared
  // statement also serves the short last window.
  for (int k = 0; k < kKeysetBatch; ++k) {
    if (start + k < end) {
      rowStatement_->bindKey(first + k, keys_[start + k]);
    } else {
      rowStatement_->bindNull(first + k);
    }
  }
  // The window stays marked invalid until the fetch has finished.
  windowStart_ = -1;
  // Keys that get no row keep -1, which currentRow treats as deleted.
  windowRows_.assign(static_cast<std::size_t>(end - start), -1);
  rows_.reset(rows_.columns());
  const int keyColumn = rows_.columns() - 1;
  while (rowStatement_->step()) {
    const int64_t key = rowStatement_->integer(keyColumn);
    // Rows can arrive in any order, so each one is matched against every key of the window.
    for (int64_t k = start; k < end; ++k) {
      if (keys_[k] == key) windowRows_[k - start] = static_cast<int>(rows_.rows());
    }
    // Only columns marked in wanted_ are stored.
    rowStatement_->appendRow(rows_, &wanted_);
  }
  // Resets the statement so the next fetch can bind and step it again.
  rowStatement_->reset();
  windowStart_ = start;
}

std::size_t Recordset::currentRow() {
  if (!keyset_) return static_cast<std::size_t>(position_);
  const int64_t offset = position_ - windowStart_;
  // A keyset row outside the loaded window triggers a fetch of the window around it.
  if (windowStart_ < 0 || offset < 0 || offset >= static_cast<int64_t>(windowRows_.size())) {
    fetchWindow();
  }
  const int row = windowRows_[position_ - windowStart_];
  if (row < 0) throw ScriptError(err::NoCurrentRecord);  // deleted since the set was opened
  return static_cast<std::size_t>(row);
}

std::size_t Recordset::currentRowWith(int i) {
  std::size_t row = currentRow();
  // A column left out of the window marks itself wanted and drops the window, so the next fetch
  // brings it.
  if (!rows_.has(row, i)) {
    wanted_[i] = true;
    windowStart_ = -1;
    row = currentRow();
  }
  return row;
}

// Marks columns ahead of a bulk read, so the window is fetched once rather than again for each new
// column.
void Recordset::want(std::span<const int> columns) {
  if (!keyset_) return;
  for (int i : columns) {
    if (!wanted_[i]) {
      wanted_[i] = true;
      windowStart_ = -1;
    }
  }
}

const Variant& Recordset::field(int i) {
  requireColumnIndex(i);
  // A pending value wins, as it will read once stored. The unset columns of an added row read as
  // Null.
  if (edit_ != Edit::None && pending_[i]) return pending_[i]->asRead;
  if (edit_ == Edit::Adding) return kNullValue;
  requireCurrent();
  if (valueStamps_[i] != stamp_) {
    rows_.read(currentRowWith(i), i, kinds_[i], values_[i]);
    valueStamps_[i] = stamp_;
  }
  return values_[i];
}

void Recordset::setField(int i, const Variant& value) {
  requireColumnIndex(i);
  requireUpdatable();
  // The kind comes from the table, not the result. Computed or renamed fields come back Missing.
  const ColumnKind kind = session_->columnKind(statement_->keyset->table, names_[i]);
  if (kind == ColumnKind::Missing) {
    throw ScriptError(kNotUpdatable, u"Field '" + names_[i] + u"' is not a column of table '" +
                                         statement_->keyset->table + u"' and cannot be updated.");
  }
  // The first change on an existing row starts an edit that covers every field.
  if (edit_ == Edit::None) {
    requireCurrent();
    edit_ = Edit::Changing;
    pending_.assign(names_.size(), std::nullopt);
  }
  // Conversion happens here, so a bad value fails at assignment rather than at Update.
  auto stored = storedFieldValue(value, kind, names_[i]);
  Variant asRead = storedValueAsRead(stored, kind);
  pending_[i] = PendingValue{std::move(stored), std::move(asRead)};
}

void Recordset::addNew() {
  requireUpdatable();
  if (edit_ != Edit::None) update();
  edit_ = Edit::Adding;
  pending_.assign(names_.size(), std::nullopt);
  ++stamp_;
}

void Recordset::cancelUpdate() {
  requireOpen();
  edit_ = Edit::None;
  // Dropping the edit and bumping stamp_ makes the row read from the stored data again.
  pending_.clear();
  ++stamp_;
}

std::vector<int> Recordset::changedFields() const {
  std::vector<int> changed;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i]) changed.push_back(static_cast<int>(i));
  }
  return changed;
}

// Builds an INSERT naming only the assigned fields, with one "?" each. With none assigned, it uses
// DEFAULT VALUES.
void Recordset::insertPending() {
  const KeysetPlan& plan = *statement_->keyset;
  const SqlEngine engine = session_->engineKind();
  const std::vector<int> changed = changedFields();
  const std::u16string key = session_->keyColumn(plan.table);
  bool keyGiven = false;
  std::string sql = "INSERT INTO " + plan.tableSql;
  if (changed.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string marks;
    for (int i : changed) {
      sql += (marks.empty() ? " (" : ",") + quoteName(names_[i], engine);
      marks += marks.empty() ? "?" : ",?";
      keyGiven = keyGiven || equalsIgnoringAsciiCase(names_[i], key);
    }
    sql += ") VALUES (" + marks + ")";
  }
  // The server tells the new key only when asked for it.
  if (engine == SqlEngine::PostgreSQL) sql += " RETURNING " + plan.keySql;
  const std::u16string source = u"AddNew on " + plan.table;
  {
    Statement insert = session_->prepare(sql, source);
    int index = 1;
    for (int i : changed) insert.bindStored(index++, pending_[i]->stored);
    // On a server the RETURNING key is recorded through noteInsertedKey, so lastInsertKey can
    // report it.
    if (insert.step() && engine == SqlEngine::PostgreSQL) {
      session_->engine().noteInsertedKey(insert.integer(0));
    }
  }
  // Called when the script set the key column itself. A failure is passed to session_->fail.
  if (keyGiven) {
    try {
      session_->engine().keysGiven(plan.table, key);
    } catch (const EngineError& e) {
      session_->fail(err::DbError, fromUtf8(e.message), statementDetail(source));
    }
  }
  // The new key goes at the end, so the added row becomes the last position whatever the query's
  // order.
  keys_.push_back(session_->engine().lastInsertKey().value_or(0));
  position_ = rowTotal() - 1;
}

// Saves the changes of the current row and reads it again.
void Recordset::updatePending() {
  const KeysetPlan& plan = *statement_->keyset;
  const std::vector<int> changed = changedFields();
  if (changed.empty()) return refreshCurrentRow();
  // A server gives the changed row back with the change: one exchange instead of two.
  const int64_t offset = position_ - windowStart_;
  const bool returning = session_->engineKind() == SqlEngine::PostgreSQL && windowStart_ >= 0 &&
                         offset >= 0 && offset < static_cast<int64_t>(windowRows_.size());
  const RowShape shape = rowShape(plan);
  // The alias in the target lets the returned columns, written as in the row statement, resolve.
  std::string sql = "UPDATE " + (returning ? std::string(shape.target) : plan.tableSql) + " SET ";
  for (int i : changed) {
    sql += (i == changed.front() ? "" : ",") + quoteName(names_[i], session_->engineKind()) + "=?";
  }
  sql += " WHERE " + plan.keySql + "=?";
  if (returning) sql += " RETURNING " + std::string(shape.columns);
  Statement change = session_->prepare(sql, u"Update on " + plan.table);
  int index = 1;
  for (int i : changed) change.bindStored(index++, pending_[i]->stored);
  // The key parameter follows the SET values. The row statement's parameters come after it, as the
  // returned columns may use them.
  change.bindKey(index++, keys_[position_]);
  if (!returning) {
    change.step();
    return refreshCurrentRow();
  }
  change.bind(plan.rowParams, index);
  int row = -1;
  while (change.step()) {
    row = static_cast<int>(rows_.rows());
    change.appendRow(rows_, &wanted_);
  }
  // When no row comes back, the slot becomes -1 and the next read throws NoCurrentRecord.
  windowRows_[offset] = row;
}

void Recordset::update() {
  requireOpen();
  if (edit_ == Edit::None) return;
  if (edit_ == Edit::Adding) {
    insertPending();
    windowStart_ = -1;  // the new key lies beyond the window
  } else {
    updatePending();
  }
  edit_ = Edit::None;
  pending_.clear();
  // Discards cached values, so reads show the stored row.
  ++stamp_;
}

// Reads the changed row again and leaves the rest of the window as it was: a walk that marks
// every row it passes would otherwise read the whole window again for each row.
void Recordset::refreshCurrentRow() {
  const int64_t offset = position_ - windowStart_;
  if (windowStart_ < 0 || offset < 0 || offset >= static_cast<int64_t>(windowRows_.size())) return;
  const int first = static_cast<int>(statement_->keyset->rowParams.size()) + 1;
  rowStatement_->bindKey(first, keys_[position_]);
  // Only the first slot carries a key. The older copy of the row stays in rows_ without being
  // referenced.
  for (int k = 1; k < kKeysetBatch; ++k) rowStatement_->bindNull(first + k);
  // The window's rows stay where they are; the fresh copy goes after them.
  int row = -1;
  while (rowStatement_->step()) {
    row = static_cast<int>(rows_.rows());
    rowStatement_->appendRow(rows_, &wanted_);
  }
  rowStatement_->reset();
  windowRows_[offset] = row;
}

// Reads from the current row onwards, with a negative count meaning all rows left. No columns
// picks every field. The result is columns by rows, and the cursor ends after the last row read.
// With 10 rows at position 7, GetRows(5) returns 3 rows and leaves EOF.
Array Recordset::getRows(int64_t rows, std::span<const int> columns) {
  saveBeforeMove();
  requireCurrent();
  std::vector<int> picked(columns.begin(), columns.end());
  if (picked.empty()) {
    for (int i = 0; i < fieldCount(); ++i) picked.push_back(i);
  }
  for (int i : picked) requireColumnIndex(i);
  want(picked);
  const int64_t left = rowTotal() - position_;
  const int64_t count = rows < 0 ? left : std::min(rows, left);
  Array out;
  out.dims = {picked.size(), static_cast<std::size_t>(count)};
  out.items.reserve(picked.size() * count);
  for (int64_t r = 0; r < count; ++r) {
    for (int i : picked) out.items.push_back(field(i));
    moveTo(position_ + 1);
  }
  return out;
}

// Each row, the last included, ends with rowDelimiter. Null fields are written as nullText.
std::u16string Recordset::getString(int64_t rows, std::u16string_view columnDelimiter,
                                    std::u16string_view rowDelimiter,
                                    std::u16string_view nullText) {
  saveBeforeMove();
  requireCurrent();
  std::vector<int> all(names_.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  want(all);
  const int64_t left = rowTotal() - position_;
  const int64_t count = rows < 0 ? left : std::min(rows, left);
  std::u16string out;
  for (int64_t r = 0; r < count; ++r) {
    for (int i = 0; i < fieldCount(); ++i) {
      if (i > 0) out += columnDelimiter;
      const Variant& v = field(i);
      out += v.isNull() ? std::u16string(nullText) : rt::CStr(v);
    }
    out += rowDelimiter;
    moveTo(position_ + 1);
  }
  return out;
}

void Recordset::close() {
  requireOpen();
  // Closing with an edit pending is refused, so the change is neither written nor lost silently.
  if (edit_ != Edit::None) {
    throw ScriptError(kNotAllowedInContext,
                      u"Operation is not allowed in this context: the record set has changes "
                      u"that were neither saved with Update nor dropped with CancelUpdate.");
  }
  reset();
}

}  // namespace vaxor::db
