#pragma once
// The dialect rewriter: one pass over the tokens of a legacy statement (server or file-database
// form) that yields the engine's SQL. Literal numbers and texts become bound parameters, so that
// statements that differ only in their literals share one prepared statement. What the rewriter
// does not know fails with a clear error instead of a guess.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/schema_info.h"
#include "host/db/sql_dialect.h"

namespace vaxor::db {

struct SqlParam {
  enum class Kind : uint8_t { Integer, Real, Text };
  Kind kind = Kind::Integer;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // UTF-8

  friend bool operator==(const SqlParam&, const SqlParam&) = default;
};

enum class StatementKind : uint8_t { Select, Insert, Update, Delete, Schema };

// Rows of a keyset are read this many keys at a time: each read of the engine is a transaction
// of its own, and one per row would cost more than the rows.
inline constexpr int kKeysetBatch = 64;

// How a single-table SELECT is walked as a keyset: the keys in the statement's order, then the
// rows by key. `rowSql` gives the statement's columns followed by the row's key, for the keys
// bound to the kKeysetBatch placeholders that follow `rowParams`.
struct KeysetPlan {
  std::u16string table;  // the table's name, for updates and inserts
  std::string tableSql;  // the table as the engine statement names it ("[User]", "Article")
  std::string keysSql;
  std::vector<SqlParam> keysParams;
  std::string rowSql;
  std::vector<SqlParam> rowParams;
};

struct RewrittenSql {
  StatementKind kind = StatementKind::Select;
  std::string sql;  // UTF-8, "?" for each parameter
  std::vector<SqlParam> params;
  std::optional<KeysetPlan> keyset;
  // Every table the statement names exists. A form made while one was missing may lack what the
  // table's layout decides (the order of its flags), so it is not kept for later runs.
  bool tablesKnown = true;
};

// The engine form of one legacy statement. ScriptError (err::DbError) with the reason and the
// statement for a construct that has no safe translation.
RewrittenSql rewriteSql(std::u16string_view statement, SqlDialect dialect, SchemaInfo& schema);

}  // namespace vaxor::db
