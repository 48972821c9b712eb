#include "host/db/sqlite_engine.h"

#include <sqlite3.h>

#include <climits>

#include "host/db/row_buffer.h"
#include "host/db/sql_functions.h"
#include "host/db/sql_rewriter.h"
#include "host/dispatch.h"
#include "host/encoding.h"

namespace vaxor::db {

namespace {

int busyMilliseconds(int32_t seconds) {
  // A timeout of 0 waits for as long as it takes, as the legacy providers read it.
  if (seconds <= 0 || seconds > INT_MAX / 1000) return INT_MAX;
  return seconds * 1000;
}

class SqliteStatement : public EngineStatement {
 public:
  explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }

  void bind(int index, const SqlParam* p) override {
    if (!p) {
      sqlite3_bind_null(stmt_, index);
      return;
    }
    switch (p->kind) {
      case SqlParam::Kind::Integer:
        sqlite3_bind_int64(stmt_, index, p->integer);
        break;
      case SqlParam::Kind::Real:
        sqlite3_bind_double(stmt_, index, p->real);
        break;
      case SqlParam::Kind::Text:
        sqlite3_bind_text(stmt_, index, p->text.data(), static_cast<int>(p->text.size()),
                          SQLITE_TRANSIENT);
        break;
      default:  // values of the session are read by the statement before they come here
        sqlite3_bind_null(stmt_, index);
        break;
    }
  }

  bool step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message belongs to the connection until the next call; take it before resetting.
    EngineError error{sqlite3_errmsg(sqlite3_db_handle(stmt_))};
    sqlite3_reset(stmt_);
    throw error;
  }

  void reset() override { sqlite3_reset(stmt_); }
  void clearBindings() override { sqlite3_clear_bindings(stmt_); }
  int columnCount() override { return sqlite3_column_count(stmt_); }

  std::u16string columnName(int i) override {
    const char* name = sqlite3_column_name(stmt_, i);
    return fromUtf8(name ? name : "");
  }

  ColumnKind columnKind(int i) override {
    const char* declared = sqlite3_column_decltype(stmt_, i);
    return columnKindOfDeclaredType(declared ? declared : "");
  }

  int64_t integer(int column) override { return sqlite3_column_int64(stmt_, column); }
  std::optional<std::string_view> text(int column) override {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!data) return std::nullopt;
    return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }

  void appendRow(RowBuffer& rows, const std::vector<bool>* wanted) override {
    const int columns = rows.columns();
    for (int i = 0; i < columns; ++i) {
      if (wanted && !(*wanted)[i]) {
        rows.addLeftOut();
        continue;
      }
      switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
          rows.addInteger(sqlite3_column_int64(stmt_, i));
          break;
        case SQLITE_FLOAT:
          rows.addReal(sqlite3_column_double(stmt_, i));
          break;
        case SQLITE_NULL:
          rows.addNull();
          break;
        case SQLITE_BLOB: {
          const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
          rows.addText({data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))});
          break;
        }
        default: {
          const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
          rows.addText({data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))});
          break;
        }
      }
    }
  }

  int64_t changes() override { return sqlite3_changes64(sqlite3_db_handle(stmt_)); }

 private:
  sqlite3_stmt* stmt_;
};

class SqliteConnection : public EngineConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  sqlite3* handle() const { return db_; }
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  SqlEngine engine() const override { return SqlEngine::SQLite; }

  std::unique_ptr<EngineStatement> prepare(std::string_view sql) override {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) throw EngineError{sqlite3_errmsg(db_)};
    return std::make_unique<SqliteStatement>(raw);
  }

  void execute(std::string_view sql) override {
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw EngineError{sqlite3_errmsg(db_)};
    }
  }

  TableLayout readLayout(std::u16string_view table) override {
    TableLayout found;
    SqlParam name{SqlParam::Kind::Text, 0, 0, toUtf8(table)};
    auto kind = prepare(
        "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type IN "
        "('table', 'view')");
    kind->bind(1, &name);
    if (kind->step()) found.isTable = kind->textOrEmpty(0) == "table";
    if (found.isTable) found.key = u"rowid";
    auto columns = prepare("SELECT name, type, pk FROM pragma_table_info(?1)");
    columns->bind(1, &name);
    int keyParts = 0;
    while (columns->step()) {
      std::u16string column = fromUtf8(columns->textOrEmpty(0));
      const ColumnKind kind = columnKindOfDeclaredType(columns->textOrEmpty(1));
      if (columns->integer(2) > 0) {
        ++keyParts;
        if (kind == ColumnKind::Integer) found.keyColumn = column;
      }
      found.names.push_back(column);
      found.columns.emplace(asciiLower(column), kind);
    }
    if (keyParts != 1) found.keyColumn.clear();
    return found;
  }

  // Virtual tables and the shadow tables that hold their data (the search index) are the
  // engine's own, not ordinary tables.
  std::vector<std::u16string> tableNames() override {
    auto query = prepare(
        "SELECT m.name FROM sqlite_master m JOIN pragma_table_list t ON t.schema = 'main' AND "
        "t.name = m.name WHERE m.type = 'table' AND t.type = 'table' AND m.name NOT LIKE "
        "'sqlite_%' ORDER BY m.rowid");
    std::vector<std::u16string> names;
    while (query->step()) names.push_back(fromUtf8(query->textOrEmpty(0)));
    return names;
  }

  // The engine prepares its statements again by itself.
  void schemaChanged() override {}

  bool isKeyword(std::u16string_view) override {
    // Names reach the engine in brackets or as written; none of the legacy names is one of its
    // keywords in a place where it would be read as one.
    return false;
  }

  std::optional<int64_t> lastInsertKey() override {
    const sqlite3_int64 key = sqlite3_last_insert_rowid(db_);
    if (key == 0) return std::nullopt;
    return key;
  }
  void noteInsertedKey(int64_t) override {}
  // The engine makes new keys past the largest one in the table.
  void keysGiven(std::u16string_view, std::u16string_view) override {}

  void setLockTimeout(int32_t seconds) override {
    sqlite3_busy_timeout(db_, busyMilliseconds(seconds));
  }

  bool idle() override {
    return sqlite3_get_autocommit(db_) && sqlite3_next_stmt(db_, nullptr) == nullptr;
  }
  bool inTransaction() override { return !sqlite3_get_autocommit(db_); }

  // Without statistics the planner takes "Deleted=0" for a narrow search and sorts what it
  // finds, so every related-articles list of every article would read the whole table. A
  // database that has never been analysed is analysed once (milliseconds for thousands of
  // articles); every list names its full order, so plans change the speed, never the pages.
  void gatherStatisticsOnce() override {
    sqlite3_stmt* probe = nullptr;
    const bool analysed =
        sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE name='sqlite_stat1'", -1,
                           &probe, nullptr) == SQLITE_OK &&
        sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    if (!analysed) sqlite3_exec(db_, "ANALYZE", nullptr, nullptr, nullptr);
  }

  void attach(const Session& session) override { registerSqlFunctions(db_, session); }

 private:
  sqlite3* db_;
};

}  // namespace

std::unique_ptr<EngineConnection> openSqlite(const std::filesystem::path& file,
                                             int32_t busySeconds) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, busyMilliseconds(busySeconds));
    // WAL lets one process publish while others read; NORMAL sync is safe with WAL.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                      nullptr);
  }
  if (rc != SQLITE_OK) {
    EngineError error{db ? sqlite3_errmsg(db) : "out of memory"};
    sqlite3_close_v2(db);
    throw error;
  }
  return std::make_unique<SqliteConnection>(db);
}

sqlite3* sqliteHandle(EngineConnection& connection) {
  const auto* sqlite = dynamic_cast<const SqliteConnection*>(&connection);
  return sqlite ? sqlite->handle() : nullptr;
}

}  // namespace vaxor::db
