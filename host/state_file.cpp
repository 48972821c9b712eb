/*
 * Wraps one SQLite database file and its prepared statements, turning every failure into a
 * ScriptError DbError whose text starts with the file's label. StateFile opens the file, sets WAL
 * journaling and runs the schema, all in its constructor. StateStatement prepares SQL against a
 * StateFile and keeps a reference to it, so the file must outlive each of its statements. A
 * statement is bound by position and then either stepped until step returns false or run once with
 * run, which also readies it for new values.
 */
#include "host/state_file.h"

#include <cstring>

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor {

StateFile::StateFile(const std::filesystem::path& file, std::string label, const char* schema)
    : label_(std::move(label)) {
  std::error_code ignored;
  // Errors are ignored here; a folder that still cannot be made shows up as the open failure.
  std::filesystem::create_directories(file.parent_path(), ignored);
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail("cannot open " + file.string());
  // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  // The schema may hold several statements; sqlite3_exec runs them all in order.
  exec(schema);
}

StateFile::~StateFile() {
  sqlite3_close(db_);
}

void StateFile::fail(const std::string& what) const {
  // db_ is null only when sqlite3_open made no handle at all, so SQLite's own message is used
  // whenever there is one.
  throw ScriptError(err::DbError, fromUtf8(label_ + ": " + what + ": " +
                                           (db_ ? sqlite3_errmsg(db_) : "cannot open")));
}

void StateFile::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string why = message ? message : "";
    // The message is SQLite's allocation and is freed before the throw.
    sqlite3_free(message);
    throw ScriptError(err::DbError, fromUtf8(label_ + ": " + why));
  }
}

StateStatement::StateStatement(const StateFile& file, const char* sql) : file_(file) {
  // On failure, the SQL text itself becomes the "what" of the error.
  if (sqlite3_prepare_v2(file.handle(), sql, -1, &st_, nullptr) != SQLITE_OK) file.fail(sql);
}

StateStatement& StateStatement::bind(int i, int64_t value) {
  sqlite3_bind_int64(st_, i, value);
  return *this;
}

StateStatement& StateStatement::bind(int i, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes now, so temporaries such as the one made below
  // may die once bind returns.
  sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

StateStatement& StateStatement::bind(int i, std::u16string_view text) {
  return bind(i, std::string_view(toUtf8(text)));
}

StateStatement& StateStatement::bindKeys(int i, const std::vector<int64_t>& keys) {
  // The keys are stored as the raw bytes of their int64 values, and keys() reads them back in the
  // same layout.
  sqlite3_bind_blob(st_, i, keys.data(), static_cast<int>(keys.size() * sizeof(int64_t)),
                    SQLITE_TRANSIENT);
  return *this;
}

StateStatement& StateStatement::bindNull(int i) {
  sqlite3_bind_null(st_, i);
  return *this;
}

bool StateStatement::step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  // Any result other than a row or the end fails, naming the statement's SQL.
  if (rc != SQLITE_DONE) file_.fail(sqlite3_sql(st_));
  return false;
}

void StateStatement::run() {
  // Any row is ignored, which suits statements that return none.
  step();
  sqlite3_reset(st_);
  // Clearing the bindings makes parameters left unset on the next use NULL instead of the old
  // values.
  sqlite3_clear_bindings(st_);
}

std::string StateStatement::text(int c) {
  const unsigned char* t = sqlite3_column_text(st_, c);
  // The byte count is taken after column_text, so it measures the text form.
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(st_, c)))
           : std::string();
}

std::u16string StateStatement::wide(int c) {
  return fromUtf8(text(c));
}

std::vector<int64_t> StateStatement::keys(int c) {
  const void* blob = sqlite3_column_blob(st_, c);
  // Trailing bytes that do not fill a whole int64 are dropped: 20 bytes give 2 keys.
  std::vector<int64_t> keys(static_cast<std::size_t>(sqlite3_column_bytes(st_, c)) /
                            sizeof(int64_t));
  // A NULL or empty column gives an empty vector.
  if (blob && !keys.empty()) std::memcpy(keys.data(), blob, keys.size() * sizeof(int64_t));
  return keys;
}

}  // namespace vaxor
