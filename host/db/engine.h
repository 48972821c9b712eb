#pragma once
// The database engines behind a connection. A session speaks to its engine only through these two
// classes: statements prepared from engine SQL (a "?" for each parameter), stepped row by row, the
// cells of a row copied into a RowBuffer; and the catalog questions the rewriter and the record
// sets ask. Everything above the sessions is the same whichever engine runs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/db/schema_info.h"
#include "host/db/sql_dialect.h"

namespace vaxor::db {

class RowBuffer;
class Session;
struct SqlParam;

// A failure inside an engine, in the engine's own words (UTF-8). The session adds the statement
// and raises it as the provider error.
struct EngineError {
  std::string message;
};

// What the session knows of one table.
struct TableLayout {
  bool isTable = false;
  // What statements name to identify a row ("rowid" on SQLite); empty when there is none.
  std::u16string key;
  // The integer key column as declared, whose values copies of the table keep; may be empty.
  std::u16string keyColumn;
  std::vector<std::u16string> names;  // the columns in order, as declared
  std::unordered_map<std::u16string, ColumnKind> columns;  // by lower-cased name
};

class EngineStatement {
 public:
  virtual ~EngineStatement() = default;
  // Parameters count from 1; nullptr binds NULL.
  virtual void bind(int index, const SqlParam* value) = 0;
  // True when a row is ready, false when the statement is done; EngineError on failure.
  virtual bool step() = 0;
  // Back to the start, bindings kept.
  virtual void reset() = 0;
  virtual void clearBindings() = 0;
  virtual int columnCount() = 0;
  virtual std::u16string columnName(int i) = 0;
  // The kind of a result column: the declared kind of the table column it reads, Other for an
  // expression (whose cells are read as the engine gives them).
  virtual ColumnKind columnKind(int i) = 0;
  // A cell of the current row as a whole number, or as UTF-8 text (nullopt for NULL; valid
  // until the next step).
  virtual int64_t integer(int column) = 0;
  virtual std::optional<std::string_view> text(int column) = 0;
  // The text of a cell, "" for NULL.
  std::string textOrEmpty(int column) { return std::string(text(column).value_or("")); }
  // Copies the current row; with `wanted`, only the columns marked there.
  virtual void appendRow(RowBuffer& rows, const std::vector<bool>* wanted) = 0;
  // Rows the finished statement inserted, changed or deleted.
  virtual int64_t changes() = 0;
};

class EngineConnection {
 public:
  virtual ~EngineConnection() = default;
  virtual SqlEngine engine() const = 0;
  // EngineError when the engine refuses the statement.
  virtual std::unique_ptr<EngineStatement> prepare(std::string_view sql) = 0;
  // Runs statements without parameters or results (transactions, schema scripts).
  virtual void execute(std::string_view sql) = 0;
  virtual TableLayout readLayout(std::u16string_view table) = 0;
  // The ordinary tables of the database.
  virtual std::vector<std::u16string> tableNames() = 0;
  // Tables were created, altered or dropped: statements prepared before may read them wrongly.
  virtual void schemaChanged() = 0;
  // Whether a word the statement uses as a name must be quoted for the engine to read it so.
  virtual bool isKeyword(std::u16string_view word) = 0;
  // The key of the row inserted last on this connection, if any. Engines that cannot tell it
  // themselves learn it through noteInsertedKey.
  virtual std::optional<int64_t> lastInsertKey() = 0;
  virtual void noteInsertedKey(int64_t key) = 0;
  // Rows were inserted into `table` with keys the statement gave: keys made later must not
  // collide with them.
  virtual void keysGiven(std::u16string_view table, std::u16string_view keyColumn) = 0;
  // Seconds to wait for rows that another process is writing.
  virtual void setLockTimeout(int32_t seconds) = 0;
  // No transaction open and nothing left running: the connection may serve another page.
  virtual bool idle() = 0;
  virtual bool inTransaction() = 0;
  // Gathers the planner's statistics if they were never gathered.
  virtual void gatherStatisticsOnce() = 0;
  // The session the connection now serves (a pooled connection serves one page after another):
  // engines whose SQL functions read the page clock read it there.
  virtual void attach(const Session& session) = 0;
};

}  // namespace vaxor::db
