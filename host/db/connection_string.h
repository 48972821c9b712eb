#pragma once
// Connection strings: "Driver=SQLite;Database=PATH", "Driver=SQLite;Folder=DIR;Database=NAME",
// "Driver=PostgreSQL;Host=...;Port=...;Database=...;User=...;Password=..." and the URL form
// "postgresql://user@host:port/database". Keys ignore case and order; values may be quoted; a
// key given twice takes its later value, so that a page can append ";Database=..." to a string
// that names a folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/db/sql_dialect.h"

namespace vaxor::db {

// The database a connection string names.
struct DatabaseTarget {
  SqlEngine engine = SqlEngine::SQLite;
  std::filesystem::path file;  // SQLite: the database file
  // PostgreSQL: the server's connection keywords and their values, as the client library names
  // them ("host", "port", "dbname", "user", "password", "passfile", ...).
  std::vector<std::pair<std::string, std::string>> server;
  // Tells connections to different databases (or as different users) apart.
  std::string key;
  // The database in words, for messages; never with a password.
  std::u16string shown;
};

// The key=value pairs in order, keys lower-cased and trimmed. ScriptError (kOpenFailed) for a
// part without "=" or an unterminated quote.
std::vector<std::pair<std::u16string, std::u16string>> parseConnectionString(
    std::u16string_view text);

// The database a connection string names. Relative paths (SQLite files, PostgreSQL password
// files) resolve against `siteFolder`; with Folder=DIR a bare NAME opens DIR/NAME.db. ScriptError
// 3706 naming the supported drivers for any other provider or driver, kOpenFailed when no
// database is named or a key is not understood.
DatabaseTarget databaseTarget(std::u16string_view connectionString,
                              const std::filesystem::path& siteFolder);

// Whether a connection string names a PostgreSQL database.
bool namesPostgres(std::u16string_view connectionString);

}  // namespace vaxor::db
