#pragma once
// Creating a new database file from a schema script. Opening a connection never creates one, so
// that a mistyped path fails instead of starting an empty site.

#include <filesystem>
#include <string_view>

namespace vaxor::db {

// Creates `file` (which must not exist yet) in WAL mode and runs `schemaScript` (engine SQL,
// several statements) in one transaction. ScriptError (err::DbError) with the engine's message
// when the file exists or a statement fails; a failed creation leaves no file behind.
void createDatabase(const std::filesystem::path& file, std::string_view schemaScript);

}  // namespace vaxor::db
