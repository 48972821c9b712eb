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
  // Now and LastKey are values of the session, read when the statement runs: the page clock,
  // and the key of the row the connection inserted last (NULL when none).
  enum class Kind : uint8_t { Integer, Real, Text, Now, LastKey };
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
  std::string keySql;    // the column that identifies a row, as the engine statement names it
  std::string keysSql;
  std::vector<SqlParam> keysParams;
  std::string rowSql;
  std::vector<SqlParam> rowParams;
  // The statement's TOP, and the statement giving its columns and keys at once: for a few rows,
  // one exchange with a server instead of two. Its parameters are rowParams, then keysParams.
  std::optional<int64_t> limit;
  std::string directSql;
};

struct RewrittenSql {
  StatementKind kind = StatementKind::Select;
  std::string sql;  // UTF-8, "?" for each parameter
  std::vector<SqlParam> params;
  std::optional<KeysetPlan> keyset;
  // The statement ends in a RETURNING of the keys it inserts, which the session keeps for
  // @@IDENTITY.
  bool returnsKey = false;
  // An INSERT that may give the keys of `keyedTable` itself: the engine's key counter must then
  // move past them.
  std::u16string keyedTable;
  // Every table the statement names exists. A form made while one was missing may lack what the
  // table's layout decides (the order of its flags), so it is not kept for later runs.
  bool tablesKnown = true;
};

// A table or column name as the engine reads it whatever the letters: "[Name]" for SQLite,
// "\"name\"" (lower case, as the server folds names) for PostgreSQL.
std::string quoteName(std::u16string_view name, SqlEngine engine);

// The engine form of one legacy statement. ScriptError (err::DbError) with the reason and the
// statement for a construct that has no safe translation.
RewrittenSql rewriteSql(std::u16string_view statement, SqlDialect dialect, SqlEngine engine,
                        SchemaInfo& schema);

}  // namespace vaxor::db
