#include "host/db/statement_values.h"

#include <sqlite3.h>

namespace vaxor::db {

void bindText(Statement& statement, int index, std::string_view utf8) {
  sqlite3_bind_text(statement.get(), index, utf8.data(), static_cast<int>(utf8.size()),
                    SQLITE_TRANSIENT);
}

std::string_view columnText(const Statement& statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement.get(), column);
  return text ? std::string_view(
                    reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), column)))
              : std::string_view();
}

int64_t columnInt(const Statement& statement, int column) {
  return sqlite3_column_int64(statement.get(), column);
}

}  // namespace vaxor::db
