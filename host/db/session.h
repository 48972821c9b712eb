#pragma once
// The state behind one connection object: the engine connection while open, the dialect and clock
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

#include "host/db/connection_string.h"
#include "host/db/engine.h"
#include "host/db/lru_cache.h"
#include "host/db/schema_info.h"
#include "host/db/sql_dialect.h"
#include "host/db/sql_rewriter.h"
#include "host/db/statement.h"
#include "host/page/clock.h"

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

  // Opens the database: an existing SQLite file (a missing file is an error: databases are
  // created only by createDatabase) or a PostgreSQL database on its server.
  void open(const DatabaseTarget& target);
  void close();
  bool isOpen() const { return engine_ != nullptr; }
  // Changes at every open and close; a record set compares it with the one it was opened at.
  uint64_t generation() const { return generation_; }
  // The open engine connection.
  EngineConnection& engine();
  SqlEngine engineKind() const { return engineKind_; }
  // What names the open database for caches kept across connections: the file as it was
  // opened on SQLite, the server and database on PostgreSQL.
  const std::string& databaseKey() const { return poolKey_; }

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

  // Transactions of the page (Connection.BeginTrans and its kin). ScriptError when one is
  // already open, or none is.
  void begin();
  void commit();
  void rollback();

  // SchemaInfo, cached per connection.
  bool isTable(std::u16string_view name) override;
  ColumnKind columnKind(std::u16string_view table, std::u16string_view column) override;
  std::u16string keyColumn(std::u16string_view table) override;
  bool isKeyword(std::u16string_view word) override;

  const std::vector<ProviderError>& errors() const { return errors_; }
  void clearErrors() { errors_.clear(); }
  // Records the failure in the errors and raises it as a failure of the database; `detail`
  // (the statement, say) goes to the event log only.
  [[noreturn]] void fail(int32_t number, std::u16string description, std::u16string detail = {});
  // Records a failure that was raised elsewhere (a rewriter error, for instance).
  void record(int32_t number, std::u16string description);

  // Where a finished lease puts its statement back.
  void giveBack(uint64_t generation, std::string_view sql, StatementHandle stmt);

 private:
  const TableLayout& layout(std::u16string_view table);
  void requireOpen();

  std::unique_ptr<EngineConnection> engine_;
  SqlEngine engineKind_ = SqlEngine::SQLite;
  std::string poolKey_;  // the open database, for the handle pool
  uint64_t generation_ = 0;
  int32_t timeoutSeconds_ = 15;
  std::shared_ptr<const Clock> clock_;
  SqlDialect dialect_ = SqlDialect::Server;
  LruCache<char16_t, std::shared_ptr<const RewrittenSql>> rewritten_{512};
  StatementCache statements_{128};
  std::unordered_map<std::u16string, TableLayout> layouts_;
  TableLayout missing_;  // the answer for a table that is not there
  std::vector<ProviderError> errors_;
};

}  // namespace vaxor::db
