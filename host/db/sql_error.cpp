#include "host/db/sql_error.h"

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

void throwSqlError(std::u16string_view message, std::u16string_view statement) {
  std::u16string text(message);
  text += u" (SQL: ";
  text += statement;
  text += u")";
  throw ScriptError(err::DbError, std::move(text));
}

void throwSqlError(std::string_view utf8Message, std::u16string_view statement) {
  throwSqlError(fromUtf8(utf8Message), statement);
}

}  // namespace vaxor::db
