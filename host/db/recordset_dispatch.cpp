// Recordset's members for pages, by name.
#include "host/db/connection.h"
#include "host/db/fields.h"
#include "host/db/recordset.h"
#include "host/db/sql_error.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

// The numbers a page may pass as the start argument of GetRows and Move; `moveToStart` treats any
// other value as a bookmark.
constexpr int32_t kBookmarkCurrent = 0, kBookmarkFirst = 1, kBookmarkLast = 2;

// An argument counts only when it is present and not Empty, so `rs.Open , conn` skips the
// statement and uses the record set's own Source.
bool given(const Args& a, std::size_t i) {
  return a.has(i) && !a[i].isEmpty();
}

// `shared_from_this` needs the record set to be owned by a shared_ptr already, as the factory
// creates it; Field and Fields keep the record set alive through this pointer.
std::shared_ptr<Recordset> self(Recordset& rs) {
  return std::static_pointer_cast<Recordset>(rs.shared_from_this());
}

// GetRows and Move take where to start: the current row, the first, the last or a bookmark.
void moveToStart(Recordset& rs, const Variant& start) {
  if (start.isEmpty()) return;
  // The start is compared as a number, so a bookmark whose value is 0, 1 or 2 selects the current,
  // first or last row and never reaches `setBookmark`.
  const double where = rt::CDbl(start);
  if (where == kBookmarkCurrent) return;
  if (where == kBookmarkFirst) return rs.moveFirst();
  if (where == kBookmarkLast) return rs.moveLast();
  // `setBookmark` gets the page's original Variant, not the converted double.
  rs.setBookmark(start);
}

// An Empty argument gives an empty list, which `getRows` takes as every column; otherwise each
// array item, or the single value, goes through `fieldIndexOf`, so the columns come out in the
// page's order.
std::vector<int> pickedColumns(Recordset& rs, const Variant& fields) {
  std::vector<int> columns;
  if (fields.isEmpty()) return columns;
  if (fields.isArray()) {
    for (const Variant& f : fields.array().items) columns.push_back(fieldIndexOf(rs, f));
  } else {
    columns.push_back(fieldIndexOf(rs, fields));
  }
  return columns;
}

// A connection object, or a connection string for which the record set opens a connection of
// its own; nullptr for anything else.
std::shared_ptr<Connection> connectionFromPage(const Variant& value,
                                               const std::filesystem::path& siteFolder,
                                               const std::shared_ptr<const Clock>& clock) {
  auto connection = value.asObject<Connection>();
  if (!connection && value.isString()) {
    // The site folder and the clock are set before `open` reads the string; the clock is set only
    // when there is one.
    connection = std::make_shared<Connection>();
    connection->setSiteFolder(siteFolder);
    if (clock) connection->setClock(clock);
    connection->open(value.str());
  }
  return connection;
}

void openFromPage(Recordset& rs, Args& a, const std::filesystem::path& siteFolder,
                  const std::shared_ptr<const Clock>& clock) {
  // Each Open argument that is left out or Empty falls back to what was set earlier through
  // Source, ActiveConnection, CursorType or LockType.
  std::u16string statement = given(a, 0) ? rt::CStr(a[0]) : rs.source();
  const int32_t cursor = given(a, 2) ? rt::CLng(a[2]) : rs.cursorType();
  const int32_t lock = given(a, 3) ? rt::CLng(a[3]) : rs.lockType();
  std::shared_ptr<Connection> connection =
      given(a, 1) ? connectionFromPage(a[1], siteFolder, clock) : rs.activeConnection();
  // Reached when there is neither a connection argument nor an ActiveConnection, or when the
  // argument is neither a Connection nor a string.
  if (!connection) {
    throw ScriptError(kInvalidArgument,
                      u"Recordset.Open needs an open connection or a connection string.");
  }
  rs.open(statement, *connection, cursor, lock);
}

}  // namespace

// The table is built on the first call and then shared by every record set; the lambdas are
// defined inside a member function, so they can reach the private members.
const MemberDirectory& Recordset::members() const {
  using R = Recordset;
  // Item and Collect share these two lambdas: `fieldIndexOf` turns the page's name or number into
  // a column, and the value is read from or written to the current row.
  auto item = [](R& rs, Args& a) { return rs.field(fieldIndexOf(rs, a[0])); };
  auto setItem = [](R& rs, Args& a) {
    rs.setField(fieldIndexOf(rs, a[0]), a.newValue());
    return Variant();
  };
  static const MemberTable<R> table =
      MemberTable<R>()
          .method(u"Open", {0, 5},
                  [](R& rs, Args& a) {
                    openFromPage(rs, a, rs.siteFolder_, rs.clock_);
                    return Variant();
                  })
          .method(u"Close", 0,
                  [](R& rs, Args&) {
                    rs.close();
                    return Variant();
                  })
          .property(
              u"EOF", [](R& rs, Args&) { return Variant(rs.eof()); }, nullptr)
          .property(
              u"BOF", [](R& rs, Args&) { return Variant(rs.bof()); }, nullptr)
          .property(
              u"RecordCount", [](R& rs, Args&) { return Variant::number(rs.recordCount()); },
              nullptr)
          .method(u"MoveFirst", 0,
                  [](R& rs, Args&) {
                    rs.moveFirst();
                    return Variant();
                  })
          .method(u"MoveLast", 0,
                  [](R& rs, Args&) {
                    rs.moveLast();
                    return Variant();
                  })
          .method(u"MoveNext", 0,
                  [](R& rs, Args&) {
                    rs.moveNext();
                    return Variant();
                  })
          .method(u"MovePrevious", 0,
                  [](R& rs, Args&) {
                    rs.movePrevious();
                    return Variant();
                  })
          .method(u"Move", {1, 1},
                  [](R& rs, Args& a) {
                    // The record set first moves to the start, then moves by the count from there;
                    // for example `Move 2, 1` goes to the first row and then two rows on. An
                    // absent start is Empty and leaves the position unchanged.
                    moveToStart(rs, a[1]);
                    rs.move(rt::CLng(a[0]));
                    return Variant();
                  })
          .property(
              u"AbsolutePosition",
              [](R& rs, Args&) { return Variant::number(rs.absolutePosition()); },
              [](R& rs, Args& a) {
                rs.setAbsolutePosition(rt::CLng(a.newValue()));
                return Variant();
              })
          .property(
              u"Bookmark", [](R& rs, Args&) { return rs.bookmark(); },
              [](R& rs, Args& a) {
                rs.setBookmark(a.newValue());
                return Variant();
              })
          .property(
              u"Fields", {0, 1},
              [](R& rs, Args& a) {
                // With an argument the property returns one Field bound to column `i`; without one
                // it returns the whole Fields collection.
                if (a.has(0)) {
                  const int i = fieldIndexOf(rs, a[0]);
                  return Variant(ObjectPtr(std::make_shared<Field>(self(rs), i)));
                }
                return Variant(ObjectPtr(std::make_shared<Fields>(self(rs))));
              },
              nullptr)
          .property(u"Item", 1, item, setItem)
          .property(u"Collect", 1, item, setItem)
          .method(u"AddNew", {0, 2},
                  [](R& rs, Args& a) {
                    // Any argument is refused, even an Empty one, because the test is on
                    // `a.size()` and not on `given`.
                    if (a.size() > 0) {
                      throw ScriptError(kInvalidArgument,
                                        u"AddNew with field lists is not supported; assign the "
                                        u"fields and call Update.");
                    }
                    rs.addNew();
                    return Variant();
                  })
          .method(u"Update", {0, 2},
                  [](R& rs, Args& a) {
                    // `rs.Update "Name", v` sets the field and then saves the row, the same as
                    // assigning the field first and then calling Update.
                    if (given(a, 0)) rs.setField(fieldIndexOf(rs, a[0]), a[1]);
                    rs.update();
                    return Variant();
                  })
          .method(u"CancelUpdate", 0,
                  [](R& rs, Args&) {
                    rs.cancelUpdate();
                    return Variant();
                  })
          .method(u"GetRows", {0, 3},
                  [](R& rs, Args& a) {
                    // The arguments come in ADO's order: the row count, then the start, then the
                    // fields. The move to the start happens before `getRows` reads from the
                    // current row.
                    const int64_t rows = given(a, 0) ? rt::CLng(a[0]) : -1;
                    moveToStart(rs, a[1]);
                    std::vector<int> columns = pickedColumns(rs, a[2]);
                    return Variant(rs.getRows(rows, columns));
                  })
          .method(u"GetString", {0, 5},
                  [](R& rs, Args& a) {
                    // Only the clip format, 2, is accepted, and a format that is left out is taken
                    // as 2. The delimiters and the null text default to the same values as in the
                    // header.
                    if (given(a, 0) && rt::CLng(a[0]) != 2) {
                      throw ScriptError(kInvalidArgument,
                                        u"GetString supports only the clip format (2).");
                    }
                    const int64_t rows = given(a, 1) ? rt::CLng(a[1]) : -1;
                    std::u16string column = given(a, 2) ? rt::CStr(a[2]) : u"\t";
                    std::u16string row = given(a, 3) ? rt::CStr(a[3]) : u"\r";
                    std::u16string null = given(a, 4) ? rt::CStr(a[4]) : u"";
                    return Variant(rs.getString(rows, column, row, null));
                  })
          .property(
              u"State", [](R& rs, Args&) { return Variant(rs.isOpen() ? 1 : 0); }, nullptr)
          .property(
              u"EditMode",
              [](R& rs, Args&) {
                // The numbers match the edit state: 0 for none, 1 for a changed current row, 2 for
                // a pending AddNew.
                return Variant(rs.edit_ == Edit::Adding ? 2 : rs.edit_ == Edit::Changing ? 1 : 0);
              },
              nullptr)
          .property(
              u"CursorType", [](R& rs, Args&) { return Variant(rs.cursorType()); },
              [](R& rs, Args& a) {
                rs.setCursorType(rt::CLng(a.newValue()));
                return Variant();
              })
          .property(
              u"LockType", [](R& rs, Args&) { return Variant(rs.lockType()); },
              [](R& rs, Args& a) {
                rs.setLockType(rt::CLng(a.newValue()));
                return Variant();
              })
          .property(
              u"Source", [](R& rs, Args&) { return Variant(rs.source()); },
              [](R& rs, Args& a) {
                // Source can be set only while the record set is closed; when it is open,
                // `requireClosed` raises.
                rs.requireClosed();
                rs.source_ = rt::CStr(a.newValue());
                return Variant();
              })
          .property(
              u"ActiveConnection",
              [](R& rs, Args&) {
                // When there is no connection, the page reads Null rather than Nothing.
                return rs.connection_ ? Variant(ObjectPtr(rs.connection_)) : Variant(Null{});
              },
              [](R& rs, Args& a) {
                // A value that is neither a Connection nor a string reaches `setActiveConnection`
                // as nullptr.
                rs.setActiveConnection(connectionFromPage(a.newValue(), rs.siteFolder_, rs.clock_));
                return Variant();
              })
          .property(
              u"CursorLocation", [](R&, Args&) { return Variant(3); },
              [](R&, Args&) { return Variant(); })
          .defaultMember(u"Item");
  // Item is the default member, so `rs("Name")` reads a field the same way `rs.Item("Name")` does;
  // CursorLocation always reads 3 and ignores any assignment.
  return table;
}

}  // namespace vaxor::db
