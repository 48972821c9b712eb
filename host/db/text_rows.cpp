#include "host/db/text_rows.h"

#include <sqlite3.h>

#include <vector>

#include "host/db/connection.h"
#include "host/script_error.h"

namespace vaxor::db {

void forEachTextRow(Connection& connection, std::u16string_view statement,
                    const std::function<void(std::span<const TextColumn>)>& visit) {
  if (!connection.isOpen()) throw ScriptError(err::ObjectClosed);
  const std::shared_ptr<Session>& session = connection.session();
  const auto rewritten = session->rewrite(statement);
  Statement stmt = session->prepare(rewritten->sql, statement);
  stmt.bind(rewritten->params);
  std::vector<TextColumn> row(static_cast<std::size_t>(stmt.columnCount()));
  while (stmt.step()) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int column = static_cast<int>(i);
      if (sqlite3_column_type(stmt.get(), column) == SQLITE_NULL) {
        row[i].reset();
        continue;
      }
      // The engine stores text as UTF-8 here; its UTF-16 form is made in its own buffer.
      const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(stmt.get(), column));
      const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes16(stmt.get(), column));
      row[i] = std::u16string_view(units ? units : u"", units ? bytes / 2 : 0);
    }
    visit(row);
  }
}

}  // namespace vaxor::db
