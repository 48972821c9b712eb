#pragma once
// Reading and binding the values of a prepared engine statement in the host's text form: text
// in UTF-8 and whole numbers, for code that runs its own engine SQL.

#include <cstdint>
#include <string_view>

#include "host/db/statement.h"

namespace vaxor::db {

void bindText(Statement& statement, int index, std::string_view utf8);
// A column of the current row: text in UTF-8 ("" for NULL, valid until the next step) and whole
// numbers (0 for NULL).
std::string_view columnText(const Statement& statement, int column);
int64_t columnInt(const Statement& statement, int column);

}  // namespace vaxor::db
