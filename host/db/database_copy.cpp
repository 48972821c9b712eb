/*
 * Copies a table's rows between two sessions, whose engines may differ. copyTableRows keeps the
 * columns both layouts share and reads every row into a RowBuffer. It then writes the rows in
 * multi-row INSERTs of up to kRowsPerInsert, and finally tells the target engine that keys were
 * given. countRows counts a table's rows.
 */
#include "host/db/database_copy.h"

#include <algorithm>

#include "host/db/row_buffer.h"
#include "host/db/session.h"
#include "host/db/sql_error.h"
#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

// Rows per INSERT: one statement to the server for many rows.
constexpr int kRowsPerInsert = 100;

}  // namespace

int64_t countRows(const std::shared_ptr<Session>& session, std::u16string_view table) {
  Statement count = session->prepare(
      "SELECT count(*) FROM " + quoteName(table, session->engineKind()), u"counting rows");
  // count(*) always yields one row; the 0 is only a fallback.
  return count.step() ? count.integer(0) : 0;
}

int64_t copyTableRows(const std::shared_ptr<Session>& from, const std::shared_ptr<Session>& to,
                      std::u16string_view table) {
  const TableLayout source = from->engine().readLayout(table);
  const TableLayout target = to->engine().readLayout(table);
  std::vector<std::u16string> columns;
  for (const std::u16string& name : source.names) {
    // Names are matched ignoring ASCII case, and the source's spelling is used in both statements.
    if (target.columns.contains(asciiLower(name))) columns.push_back(name);
  }
  // With no shared column, nothing is read and 0 is returned, whatever rows the source holds.
  if (columns.empty()) return 0;
  const std::u16string source16 = u"copying table " + std::u16string(table);

  std::string select = "SELECT ";
  std::string insert = "INSERT INTO " + quoteName(table, to->engineKind()) + " (";
  std::string row = "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    select += (i ? ", " : "") + quoteName(columns[i], from->engineKind());
    insert += (i ? ", " : "") + quoteName(columns[i], to->engineKind());
    row += i ? ",?" : "?";
  }
  row += ")";
  select += " FROM " + quoteName(table, from->engineKind());
  if (!source.key.empty()) {
    // A table with a key is read in key order: by rowid on SQLite, by the key column otherwise.
    select += " ORDER BY " + (from->engineKind() == SqlEngine::SQLite
                                  ? std::string("rowid")
                                  : quoteName(source.key, from->engineKind()));
  }
  insert += ") VALUES ";

  RowBuffer rows;
  const int width = static_cast<int>(columns.size());
  rows.reset(width);
  {
    // Scoped so the reading statement ends before any writing starts.
    Statement read = from->prepare(select, source16);
    while (read.step()) read.appendRow(rows);
  }
  const auto total = static_cast<int64_t>(rows.rows());
  auto write = [&](std::size_t first, std::size_t count) {
    std::string sql = insert;
    // For example, 250 rows give two statements of 100 rows and one of 50. With 3 columns, a full
    // statement binds parameters numbered 1 to 300.
    for (std::size_t r = 0; r < count; ++r) sql += (r ? "," : "") + row;
    Statement put = to->prepare(sql, source16);
    int index = 1;
    for (std::size_t r = first; r < first + count; ++r) {
      for (int c = 0; c < width; ++c) put.bindStored(index++, rows.stored(r, c));
    }
    // Stepped until done; an INSERT yields no rows.
    while (put.step()) {
    }
  };
  std::size_t done = 0;
  while (rows.rows() - done >= static_cast<std::size_t>(kRowsPerInsert)) {
    write(done, kRowsPerInsert);
    done += kRowsPerInsert;
  }
  if (done < rows.rows()) write(done, rows.rows() - done);
  // Runs only when the target has a key column and rows were copied. An engine error becomes an
  // SQL error that names the table being copied.
  if (!target.keyColumn.empty() && total > 0) {
    try {
      to->engine().keysGiven(table, target.keyColumn);
    } catch (const EngineError& e) {
      throwSqlError(e.message, source16);
    }
  }
  return total;
}

}  // namespace vaxor::db
