#pragma once
// The embedded engine: one SQLite file per database, opened in WAL mode with a busy timeout so
// that several processes can publish and serve at once. The legacy SQL functions (now(),
// datediff(), like() ...) are registered on every handle.

#include <filesystem>
#include <memory>

#include "host/db/engine.h"

struct sqlite3;

namespace vaxor::db {

// Opens an existing database file. EngineError with the engine's message when it cannot.
std::unique_ptr<EngineConnection> openSqlite(const std::filesystem::path& file,
                                             int32_t busySeconds);

// The engine's own handle of an embedded connection, for limits that only it knows (the
// fuzzing harnesses bound work and value sizes); nullptr for another engine.
sqlite3* sqliteHandle(EngineConnection& connection);

}  // namespace vaxor::db
