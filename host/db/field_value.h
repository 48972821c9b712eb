#pragma once
// How a value a page assigns to a field is stored, by the kind the column was declared with, as
// the legacy providers converted it: flags as 0/1, dates as ISO text, numbers checked as numbers.

#include <optional>
#include <string_view>

#include "host/db/schema_info.h"
#include "host/db/sql_rewriter.h"
#include "host/variant.h"

namespace vaxor::db {

// The stored form (nullopt for NULL). ScriptError 13 naming the field and the value when the
// value does not fit the column.
std::optional<SqlParam> storedFieldValue(const Variant& value, ColumnKind kind,
                                         std::u16string_view field);
// What reading the field back gives for a stored form.
Variant storedValueAsRead(const std::optional<SqlParam>& stored, ColumnKind kind);

}  // namespace vaxor::db
