/*
 * Builds a new SQLite file and runs a schema script in one transaction. If opening fails or any
 * statement fails, the file and its WAL side files are removed, and a DbError carrying the
 * engine's message is raised.
 */
#include "host/db/create_database.h"

#include <sqlite3.h>

#include <string>

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

[[noreturn]] void failCreate(const std::filesystem::path& file, std::u16string_view why) {
  throw ScriptError(err::DbError, u"Cannot create the database '" + file.u16string() + u"': " +
                                      std::u16string(why));
}

}  // namespace

void createDatabase(const std::filesystem::path& file, std::string_view schemaScript) {
  std::error_code ec;
  // If the existence check itself fails, it reports false and creation goes ahead.
  if (std::filesystem::exists(file, ec)) failCreate(file, u"the file exists.");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string script = "PRAGMA journal_mode=WAL; BEGIN; ";
  script += schemaScript;
  // The newline ends a trailing "--" comment in the script, and the ';' ends its last statement
  // before COMMIT.
  script += "\n; COMMIT;";
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // A null handle means sqlite3_open_v2 could not allocate one.
    std::u16string message = db ? fromUtf8(sqlite3_errmsg(db)) : u"out of memory";
    sqlite3_close_v2(db);
    // Removes the file and the -wal and -shm files that WAL mode may have created; errors during
    // removal are ignored.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(std::filesystem::path(file) += suffix, ec);
    }
    failCreate(file, message);
  }
  sqlite3_close_v2(db);
}

}  // namespace vaxor::db
