#include "host/db/text_rows.h"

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
      const std::optional<std::string_view> cell = stmt.text(column);
      if (!cell) {
        row[i].reset();
        continue;
      }
      // Engines hand text over as UTF-8; converting it here costs less than asking for UTF-16,
      // which allocates a copy of every value.
      texts[i] = fromUtf8(*cell);
      row[i] = texts[i];
    }
    visit(row);
  }
}

}  // namespace vaxor::db
