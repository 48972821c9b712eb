#pragma once
// Connection strings: "Driver=SQLite;Database=PATH" and "Driver=SQLite;Folder=DIR;Database=NAME".
// Keys ignore case and order; values may be quoted; a key given twice takes its later value, so
// that a page can append ";Database=..." to a string that names a folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaxor::db {

// The key=value pairs in order, keys lower-cased and trimmed. ScriptError (kOpenFailed) for a
// part without "=" or an unterminated quote.
std::vector<std::pair<std::u16string, std::u16string>> parseConnectionString(
    std::u16string_view text);

// The SQLite database file a connection string names. Relative paths resolve against
// `siteFolder`; with Folder=DIR a bare NAME opens DIR/NAME.db. ScriptError 3706 naming the
// supported drivers for any other provider or driver, kOpenFailed when no database is named.
std::filesystem::path sqliteDatabasePath(std::u16string_view connectionString,
                                         const std::filesystem::path& siteFolder);

}  // namespace vaxor::db
