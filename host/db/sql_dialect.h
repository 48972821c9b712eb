#pragma once
// The two legacy dialects the system writes its SQL in. The component chooses one from its
// configuration; the rewriter turns both into the engine's SQL.

#include <cstdint>

namespace vaxor::db {

enum class SqlDialect : uint8_t {
  Server,        // the database server's form: "A.Deleted=0", "DATEDIFF(d,...,getDate())"
  FileDatabase,  // the file database's form: "A.Deleted=False", true stored as -1 there
};

// The engine a statement is rewritten for.
enum class SqlEngine : uint8_t {
  SQLite,      // the embedded default: one file per database
  PostgreSQL,  // a database server shared by several hosts
};

}  // namespace vaxor::db
