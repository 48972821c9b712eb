/*
 * Builds the database ScriptError of a failing statement: DbError with the message, and "SQL: "
 * plus the statement as its detail for the event log.
 */
#include "host/db/sql_error.h"

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

std::u16string statementDetail(std::u16string_view statement) {
  return u"SQL: " + std::u16string(statement);
}

void throwSqlError(std::u16string_view message, std::u16string_view statement) {
  throw ScriptError(err::DbError, std::u16string(message))
      .ofDatabase()
      .withDetail(statementDetail(statement));
}

void throwSqlError(std::string_view utf8Message, std::u16string_view statement) {
  // Engine messages arrive as UTF-8 and are converted first, so both overloads raise the same
  // error.
  throwSqlError(fromUtf8(utf8Message), statement);
}

}  // namespace vaxor::db
