#pragma once
// What the rewriter and the record sets need to know about the tables of a database: which names
// are tables and which kind each column was declared with.

#include <string>
#include <string_view>

namespace vaxor::db {

enum class ColumnKind : unsigned char {
  Missing,  // no such column (or no such table)
  Boolean,  // declared BOOLEAN, BIT or YESNO: stored 0/1, read as Boolean
  Date,     // declared DATETIME, DATE, TIME or TIMESTAMP: stored as ISO text, read as Date
  Integer,  // declared with INT
  Real,     // declared REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL, MONEY or CURRENCY
  Text,     // declared CHAR, TEXT, CLOB, MEMO
  Other,    // declared otherwise or without a type
};

// The kind of a declared column type, as the engine's affinity rules would read it, with the
// legacy boolean and date types picked out first.
ColumnKind columnKindOfDeclaredType(std::string_view declaredType);

class SchemaInfo {
 public:
  virtual ~SchemaInfo() = default;
  // Whether `name` is an ordinary table (not a view); names ignore ASCII case.
  virtual bool isTable(std::u16string_view name) = 0;
  virtual ColumnKind columnKind(std::u16string_view table, std::u16string_view column) = 0;
  // The column that identifies a row of the table; empty when there is none.
  virtual std::u16string keyColumn(std::u16string_view table) = 0;
  // Whether the engine reads `word` as one of its keywords unless it is quoted.
  virtual bool isKeyword(std::u16string_view word) = 0;
};

}  // namespace vaxor::db
