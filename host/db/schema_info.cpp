/*
 * Maps a declared column type to a kind by looking for substrings in its upper-cased text, trying
 * the kinds in a fixed order.
 */
#include "host/db/schema_info.h"

#include <algorithm>
#include <string>

namespace vaxor::db {

ColumnKind columnKindOfDeclaredType(std::string_view declaredType) {
  std::string type(declaredType);
  // Only the ASCII letters a to z are upper-cased; every other byte is left as it is.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  auto has = [&](std::string_view part) { return type.find(part) != std::string::npos; };
  if (type.empty()) return ColumnKind::Other;
  // The order settles overlaps: "DATETIME" returns Date before the INT test, "POINT" contains INT
  // and so reads as Integer, and "BIT" counts only as the whole name.
  if (has("BOOL") || type == "BIT" || has("YESNO")) return ColumnKind::Boolean;
  if (has("DATE") || has("TIME")) return ColumnKind::Date;
  if (has("INT")) return ColumnKind::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT") || has("MEMO")) return ColumnKind::Text;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC") || has("MONEY") ||
      has("CURRENCY")) {
    return ColumnKind::Real;
  }
  return ColumnKind::Other;
}

}  // namespace vaxor::db
