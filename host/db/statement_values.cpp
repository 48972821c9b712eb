/*
 * Thin helpers over Statement for engine SQL: binding one UTF-8 text and reading a cell as text or
 * integer, with NULL text read as an empty view.
 */
#include "host/db/statement_values.h"

#include <string>

#include "host/db/sql_rewriter.h"

namespace vaxor::db {

void bindText(Statement& statement, int index, std::string_view utf8) {
  SqlParam text;
  text.kind = SqlParam::Kind::Text;
  // The text is copied into the parameter before binding.
  text.text = std::string(utf8);
  statement.bind(std::span<const SqlParam>(&text, 1), index);
}

std::string_view columnText(const Statement& statement, int column) {
  return statement.text(column).value_or(std::string_view());
}

int64_t columnInt(const Statement& statement, int column) { return statement.integer(column); }

}  // namespace vaxor::db
