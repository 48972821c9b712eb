#include "host/db/text_rows.h"

#include <sqlite3.h>

#include <vector>

#include "host/db/connection.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

void forEachTextRow(Connection& connection, std::u16string_view statement,
                    const std::function<void(std::span<const TextColumn>)>& visit) {
  if (!connection.isOpen()) throw ScriptError(err::ObjectClosed);
  const std::shared_ptr<Session>& session = connection.session();
  const auto rewritten = session->rewrite(statement);
  Statement stmt = session->prepare(rewritten->sql, statement);
  stmt.bind(rewritten->params);
  const auto columns = static_cast<std::size_t>(stmt.columnCount());
  std::vector<TextColumn> row(columns);
  std::vector<std::u16string> texts(columns);
  while (stmt.step()) {
    for (std::size_t i = 0; i < columns; ++i) {
      const int column = static_cast<int>(i);
      if (sqlite3_column_type(stmt.get(), column) == SQLITE_NULL) {
        row[i].reset();
        continue;
      }
      // The engine stores text as UTF-8; converting it here costs less than asking the engine
      // for UTF-16, which allocates a copy of every value.
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), column));
      texts[i] = fromUtf8(std::string_view(bytes ? bytes : "", bytes ? size : 0));
      row[i] = texts[i];
    }
    visit(row);
  }
}

}  // namespace vaxor::db
