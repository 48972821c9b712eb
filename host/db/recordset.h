#pragma once
// "ADODB.Recordset" over the results of one statement. A SELECT from one table is held as a
// keyset: the keys in the statement's order are read when it opens (so RecordCount is known and
// any row can be reached), and each row is read by key when a field of it is first used. Other
// results (joins, groups, aggregates) are copied whole when the record set opens. Either way no
// statement stays open between calls.
//
// Internal code reads fields by index: look the index up once with columnIndex(), then field(i)
// returns a reference that stays valid until the record set moves.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/db/row_buffer.h"
#include "host/db/session.h"
#include "host/dispatch.h"

namespace vaxor::db {

class Connection;

inline constexpr int32_t kCursorForwardOnly = 0;
inline constexpr int32_t kCursorKeyset = 1;
inline constexpr int32_t kLockReadOnly = 1;
inline constexpr int32_t kLockOptimistic = 3;

class Recordset : public Dispatch {
 public:
  Recordset();
  ~Recordset() override;

  // For Open with a connection string instead of a connection object.
  void setSiteFolder(std::filesystem::path folder) { siteFolder_ = std::move(folder); }
  void setClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }

  // Opens on a connection with cursor type 1 (keyset; 0 forward-only behaves the same here) and
  // lock type 1 (read-only) or 3 (updatable; 2 and 4 too). A statement that gives no rows runs
  // and leaves the record set closed. ScriptError 3705 when already open.
  void open(std::u16string_view statement, Connection& connection,
            int32_t cursorType = kCursorKeyset, int32_t lockType = kLockReadOnly);
  void open(std::u16string_view statement, const std::shared_ptr<Session>& session,
            int32_t cursorType, int32_t lockType);
  // ScriptError 3704 when not open; 3219 when an AddNew or a field change has not been saved.
  void close();
  bool isOpen() const;

  // Position. Moving away from a changed row saves it first, as the legacy providers did.
  bool eof() const;
  bool bof() const;
  int64_t recordCount() const;
  void moveFirst();
  void moveLast();
  void moveNext();       // 3021 at EOF
  void movePrevious();   // 3021 at BOF
  void move(int64_t n);  // relative; past either end gives EOF or BOF
  // 1-based; -2 at BOF, -3 at EOF, as the legacy providers answered.
  int64_t absolutePosition() const;
  void setAbsolutePosition(int64_t position);
  Variant bookmark() const;
  void setBookmark(const Variant& bookmark);

  // Fields. An unknown name is ScriptError 3265; reading at BOF/EOF is 3021.
  int fieldCount() const;
  const std::u16string& fieldName(int i) const;
  ColumnKind fieldKind(int i) const;
  int columnIndex(std::u16string_view name) const;  // -1 when there is no such field
  int requireColumn(std::u16string_view name) const;
  const Variant& field(int i);
  const Variant& field(std::u16string_view name) { return field(requireColumn(name)); }
  // Columns about to be read, copied together from the engine: a keyset set otherwise reads
  // its window again for each new column it is asked for.
  void want(std::span<const int> columns);
  void setField(int i, const Variant& value);
  void setField(std::u16string_view name, const Variant& value) {
    setField(requireColumn(name), value);
  }

  // Changes (lock types other than read-only, single-table record sets). ScriptError 3251 when
  // the record set cannot be updated.
  void addNew();
  void update();
  void cancelUpdate();
  bool editing() const { return edit_ != Edit::None; }

  // From the current row on, moving past the rows read: a fields x rows array (rows < 0: all).
  Array getRows(int64_t rows = -1, std::span<const int> columns = {});
  std::u16string getString(int64_t rows = -1, std::u16string_view columnDelimiter = u"\t",
                           std::u16string_view rowDelimiter = u"\r",
                           std::u16string_view nullText = u"");

  int32_t cursorType() const { return cursorType_; }
  int32_t lockType() const { return lockType_; }
  void setCursorType(int32_t type);
  void setLockType(int32_t type);
  const std::u16string& source() const { return source_; }
  std::shared_ptr<Connection> activeConnection() const { return connection_; }
  void setActiveConnection(std::shared_ptr<Connection> connection);

  std::u16string_view progId() const override { return u"ADODB.Recordset"; }
  const MemberDirectory& members() const override;

 private:
  enum class Edit { None, Changing, Adding };
  struct PendingValue {
    std::optional<SqlParam> stored;
    Variant asRead;
  };

  void requireOpen() const;
  void requireClosed() const;
  void requireCurrent() const;
  void requireUpdatable() const;
  void requireColumnIndex(int i) const;
  void loadKeyset(const KeysetPlan& plan);
  void loadSnapshot(const RewrittenSql& statement);
  void readLayout(const Statement& stmt, int columns);
  // The row of rows_ that holds the current row, read from the engine when needed.
  std::size_t currentRow();
  // The row of rows_ that holds column `i` of the current row.
  std::size_t currentRowWith(int i);
  void fetchWindow();
  void refreshCurrentRow();
  void moveTo(int64_t position);
  void saveBeforeMove();
  std::vector<int> changedFields() const;
  void insertPending();
  void updatePending();
  int64_t rowTotal() const;
  void reset();

  std::shared_ptr<Session> session_;
  uint64_t generation_ = 0;
  std::shared_ptr<Connection> connection_;
  std::filesystem::path siteFolder_;
  std::shared_ptr<const Clock> clock_;
  bool open_ = false;
  int32_t cursorType_ = kCursorForwardOnly;
  int32_t lockType_ = kLockReadOnly;
  std::u16string source_;
  std::shared_ptr<const RewrittenSql> statement_;

  std::vector<std::u16string> names_;
  std::vector<ColumnKind> kinds_;
  std::unordered_map<std::u16string, int> byName_;  // first field of each lower-cased name

  bool keyset_ = false;
  std::vector<int64_t> keys_;
  std::optional<Statement> rowStatement_;
  RowBuffer rows_;            // all rows, or a window of rows of a keyset
  int64_t windowStart_ = -1;  // keyset: the position of the window's first key
  // Keyset: the columns copied out of the engine, those read so far. Most walks read a few of
  // many selected columns; the others are not copied (a later read of one reads the window
  // again).
  std::vector<bool> wanted_;
  std::vector<int> windowRows_;  // keyset: the row of rows_ for each key, -1 when deleted
  int64_t position_ = 0;

  std::vector<Variant> values_;  // the current row as read
  std::vector<uint64_t> valueStamps_;
  uint64_t stamp_ = 1;  // changes whenever the current row does

  Edit edit_ = Edit::None;
  std::vector<std::optional<PendingValue>> pending_;
};

}  // namespace vaxor::db
