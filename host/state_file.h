#pragma once
// A SQLite file that a subsystem keeps for itself beside the site (what the last publishing run
// built, what each FTP server holds), whatever engine holds the site's own data. Failures are
// ScriptError DbError, their text led by the file's label ("publish state: ...").

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor {

class StateFile {
 public:
  // Opens `file` (its folder made when missing), with `schema` run on it. `label` leads every
  // error text.
  StateFile(const std::filesystem::path& file, std::string label, const char* schema);
  ~StateFile();
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  sqlite3* handle() const { return db_; }
  void exec(const char* sql);
  // The statements between begin and commit are stored whole or not at all.
  void begin() { exec("BEGIN"); }
  void commit() { exec("COMMIT"); }
  void rollback() noexcept { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::string label_;
  sqlite3* db_ = nullptr;
};

// One prepared statement of a state file, bound by position from 1.
class StateStatement {
 public:
  StateStatement(const StateFile& file, const char* sql);
  ~StateStatement() { sqlite3_finalize(st_); }
  StateStatement(const StateStatement&) = delete;
  StateStatement& operator=(const StateStatement&) = delete;

  StateStatement& bind(int i, int64_t value);
  StateStatement& bind(int i, std::string_view text);
  StateStatement& bind(int i, std::u16string_view text);
  StateStatement& bindKeys(int i, const std::vector<int64_t>& keys);
  StateStatement& bindNull(int i);
  // True while there is a row to read.
  bool step();
  // Steps once and makes the statement ready for new values.
  void run();
  int64_t integer(int c) { return sqlite3_column_int64(st_, c); }
  bool isNull(int c) { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  std::string text(int c);
  std::u16string wide(int c);
  std::vector<int64_t> keys(int c);

 private:
  const StateFile& file_;
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace vaxor
