#pragma once
// The state behind one connection object: the engine handle while open, the dialect and clock
// the SQL functions use, the caches of rewritten statements, prepared statements and table
// layouts, and the provider errors that the page reads through Connection.Errors. Record sets
// share it, so that they can tell when their connection has been closed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/db/lru_cache.h"
#include "host/db/schema_info.h"
#include "host/db/sql_dialect.h"
#include "host/db/sql_rewriter.h"
#include "host/db/statement.h"
#include "host/page/clock.h"

struct sqlite3;

namespace vaxor::db {

struct ProviderError {
  int32_t number;
  std::u16string description;
};

class Session : public SchemaInfo, public std::enable_shared_from_this<Session> {
 public:
  Session();
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens an existing database file in WAL mode with the busy timeout. A missing file is an
  // error: databases are created only by createDatabase.
  void open(const std::filesystem::path& file);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // Changes at every open and close; a record set compares it with the one it was opened at.
  uint64_t generation() const { return generation_; }
  sqlite3* handle() const { return db_; }
  // The database file while open, as it was opened.
  const std::string& file() const { return file_; }

  int32_t timeoutSeconds() const { return timeoutSeconds_; }
  void setTimeoutSeconds(int32_t seconds);
  const Clock& clock() const { return *clock_; }
  void setClock(std::shared_ptr<const Clock> clock);
  SqlDialect dialect() const { return dialect_; }
  void setDialect(SqlDialect dialect);

  // The engine form of a legacy statement, from the cache when it was seen before.
  std::shared_ptr<const RewrittenSql> rewrite(std::u16string_view legacy);
  // A prepared statement for engine SQL; `source` names the statement in error messages.
  Statement prepare(std::string_view sql, std::u16string_view source);
  // Runs a statement to its end; the number of rows it changed.
  int64_t run(const RewrittenSql& statement, std::u16string_view source);
  // Tables were created, altered or dropped: forget what was derived from their layout.
  void schemaChanged();

  // SchemaInfo, cached per connection.
  bool isTable(std::u16string_view name) override;
  ColumnKind columnKind(std::u16string_view table, std::u16string_view column) override;

  const std::vector<ProviderError>& errors() const { return errors_; }
  void clearErrors() { errors_.clear(); }
  // Records the failure in the errors and raises it.
  [[noreturn]] void fail(int32_t number, std::u16string description);
  // The engine's last message for a failing statement, with the statement.
  [[noreturn]] void failStatement(std::u16string_view source);
  // Records a failure that was raised elsewhere (a rewriter error, for instance).
  void record(int32_t number, std::u16string description);

  // Where a finished lease puts its statement back.
  void giveBack(uint64_t generation, std::string_view sql, StatementHandle stmt);

 private:
  struct TableLayout {
    bool isTable = false;
    std::unordered_map<std::u16string, ColumnKind> columns;  // by lower-cased name
  };
  const TableLayout& layout(std::u16string_view table);
  void requireOpen();

  sqlite3* db_ = nullptr;
  uint64_t generation_ = 0;
  int32_t timeoutSeconds_ = 15;
  std::shared_ptr<const Clock> clock_;
  SqlDialect dialect_ = SqlDialect::Server;
  LruCache<char16_t, std::shared_ptr<const RewrittenSql>> rewritten_{512};
  StatementCache statements_{128};
  std::string file_;  // the open database file, for the handle pool
  std::unordered_map<std::u16string, TableLayout> layouts_;
  TableLayout missing_;  // the answer for a table that is not there
  std::vector<ProviderError> errors_;
};

}  // namespace vaxor::db
