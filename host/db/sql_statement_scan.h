#pragma once
// The look-around the rewriter needs before it writes anything: the tables a statement names
// with their aliases, and which column a name token refers to.

#include <string_view>
#include <vector>

#include "host/db/schema_info.h"
#include "host/db/sql_tokenizer.h"

namespace vaxor::db {

// Words that are never column or table names in the statements the system writes.
bool isReservedWord(const Token& token);
// The name a Word or Quoted token stands for.
std::u16string_view nameOf(const Token& token);
bool isNameToken(const Token& token);

class StatementScan {
 public:
  StatementScan(const std::vector<Token>& tokens, SchemaInfo& schema);

  struct TableRef {
    std::u16string_view name;
    std::u16string_view alias;
  };
  const std::vector<TableRef>& tables() const { return tables_; }

  // The kind of the column that the name token at `i` refers to ("A.OnTop", "[OnTop]", "OnTop"),
  // looked up in the tables of the statement; Missing when it is no column of them.
  ColumnKind columnKindAt(std::size_t i) const;
  // Whether the String token at `i` is compared with, assigned to or inserted into a date column.
  bool isDateLiteral(std::size_t i) const;

 private:
  void collectTables();
  void collectInsertDates();
  void collectComparedDates();
  std::size_t readTableRef(std::size_t i);

  const std::vector<Token>& tokens_;
  SchemaInfo& schema_;
  std::vector<TableRef> tables_;
  std::vector<bool> dateLiteral_;
};

}  // namespace vaxor::db
