#pragma once
// Prepared statements: a per-connection cache of idle statements keyed by their SQL, and the
// lease through which a caller binds and steps one. A lease gives its statement back reset, so
// that no statement stays in the middle of a read between calls (which would pin an old
// snapshot of the database while other processes publish).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/engine.h"
#include "host/db/lru_cache.h"
#include "host/db/sql_rewriter.h"

namespace vaxor::db {

class Session;
class RowBuffer;

using StatementHandle = std::unique_ptr<EngineStatement>;

class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : idle_(capacity) {}
  // An idle statement prepared from `sql`, or an empty handle.
  StatementHandle take(std::string_view sql);
  // Keeps a statement (reset, bindings cleared) for the next use of the same SQL.
  void give(std::string_view sql, StatementHandle stmt);
  void clear() { idle_.clear(); }

 private:
  LruCache<char, std::vector<StatementHandle>> idle_;
};

class Statement {
 public:
  // `source` is the statement as the caller wrote it, for error messages.
  Statement(std::shared_ptr<Session> session, std::string sql, StatementHandle stmt,
            std::u16string_view source);
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;
  ~Statement();

  // Binds `params` from index `first` on; the values of the session (Now, LastKey) are read
  // now.
  void bind(std::span<const SqlParam> params, int first = 1);
  void bindKey(int index, int64_t key);
  void bindNull(int index);
  // A stored field value; nullopt binds NULL.
  void bindStored(int index, const std::optional<SqlParam>& value);
  // True when a row is ready; false when the statement is done. A failure is ScriptError
  // (err::DbError) with the engine's message and the source statement.
  bool step();
  // Back to the start, bindings kept.
  void reset();
  int columnCount() const;
  std::u16string columnName(int i) const;
  ColumnKind columnKind(int i) const;
  int64_t integer(int column) const;
  // A cell as UTF-8 text, nullopt for NULL; valid until the next step.
  std::optional<std::string_view> text(int column) const;
  void appendRow(RowBuffer& rows, const std::vector<bool>* wanted = nullptr) const;
  int64_t changes() const;
  const std::u16string& source() const { return source_; }

 private:
  std::shared_ptr<Session> session_;
  uint64_t generation_ = 0;
  std::string sql_;
  StatementHandle stmt_;
  std::u16string source_;
};

}  // namespace vaxor::db
