/*
 * Scans one tokenized statement once, in the constructor, for the tables it names with their
 * aliases and for the String tokens that are date values. The constructor's order is required:
 * collectTables fills tables_ before collectComparedDates resolves columns through columnKindAt.
 * The scan keeps references to the token vector and the schema, and TableRef holds views into the
 * token texts, so all of these must outlive it. Name matching ignores ASCII case only.
 */
#include "host/db/sql_statement_scan.h"

#include <algorithm>
#include <iterator>

namespace vaxor::db {

namespace {

// A Word in this list is never read as a table, alias or column name, so in "FROM t WHERE" the
// WHERE is not taken as t's alias.
constexpr std::u16string_view kReserved[] = {
    u"all",    u"and",    u"as",        u"asc",      u"between", u"by",     u"case",   u"collate",
    u"cross",  u"delete", u"desc",      u"distinct", u"else",    u"end",    u"escape", u"except",
    u"exists", u"false",  u"from",      u"full",     u"glob",    u"group",  u"having", u"in",
    u"inner",  u"insert", u"intersect", u"into",     u"is",      u"isnull", u"join",   u"left",
    u"like",   u"limit",  u"natural",   u"not",      u"notnull", u"null",   u"offset", u"on",
    u"or",     u"order",  u"outer",     u"percent",  u"regexp",  u"right",  u"select", u"set",
    u"then",   u"ties",   u"top",       u"true",     u"union",   u"update", u"using",  u"values",
    u"when",   u"where",  u"with",      u"create",   u"drop",    u"alter",  u"table",  u"index"};

bool isComparison(const Token& t) {
  return t.kind == TokenKind::Symbol &&
         (t.text == u"=" || t.text == u"==" || t.text == u"<>" || t.text == u"!=" ||
          t.text == u"<" || t.text == u">" || t.text == u"<=" || t.text == u">=");
}

}  // namespace

bool isReservedWord(const Token& token) {
  if (token.kind != TokenKind::Word) return false;
  return std::any_of(std::begin(kReserved), std::end(kReserved),
                     [&](std::u16string_view w) { return equalsIgnoringAsciiCase(token.text, w); });
}

// A quoted token is a name even when its inner text is a reserved word, as in [order].
bool isNameToken(const Token& token) {
  return token.kind == TokenKind::Quoted ||
         (token.kind == TokenKind::Word && !isReservedWord(token));
}

std::u16string_view nameOf(const Token& token) {
  return token.kind == TokenKind::Quoted ? quotedTokenName(token) : token.text;
}

StatementScan::StatementScan(const std::vector<Token>& tokens, SchemaInfo& schema)
    : tokens_(tokens), schema_(schema), dateLiteral_(tokens.size(), false) {
  collectTables();
  collectInsertDates();
  collectComparedDates();
}

std::size_t StatementScan::readTableRef(std::size_t i) {
  // Handles "t AS a", "t a" and plain "t"; when the word after AS is reserved, the reference gets
  // no alias.
  TableRef ref{nameOf(tokens_[i]), {}};
  std::size_t k = i + 1;
  if (k < tokens_.size() && tokens_[k].isWord(u"as")) ++k;
  if (k < tokens_.size() && isNameToken(tokens_[k])) {
    ref.alias = nameOf(tokens_[k]);
    ++k;
  }
  tables_.push_back(ref);
  return k;
}

void StatementScan::collectTables() {
  const std::size_t n = tokens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Token& t = tokens_[i];
    const bool from = t.isWord(u"from");
    // A reference follows FROM, JOIN, an UPDATE at the start of the statement, or the INTO of
    // INSERT INTO.
    const bool opensRef = from || t.isWord(u"join") || (i == 0 && t.isWord(u"update")) ||
                          (t.isWord(u"into") && i > 0 && tokens_[i - 1].isWord(u"insert"));
    if (!opensRef) continue;
    std::size_t k = i + 1;
    while (k < n && tokens_[k].isSymbol(u"(")) ++k;
    if (k >= n || !isNameToken(tokens_[k])) continue;
    k = readTableRef(k);
    // Only FROM reads a comma list such as "FROM a x, b y"; a comma after a JOIN reference ends
    // it.
    while (from && k + 1 < n && tokens_[k].isSymbol(u",") && isNameToken(tokens_[k + 1])) {
      k = readTableRef(k + 1);
    }
  }
}

ColumnKind StatementScan::columnKindAt(std::size_t i) const {
  const std::u16string_view column = nameOf(tokens_[i]);
  // For "A.OnTop" the qualifier matches an alias, or a table name only if that table has no alias,
  // so "FROM t x WHERE t.c" gives Missing.
  if (i >= 2 && tokens_[i - 1].isSymbol(u".") && isNameToken(tokens_[i - 2])) {
    const std::u16string_view qualifier = nameOf(tokens_[i - 2]);
    for (const auto& ref : tables_) {
      if (equalsIgnoringAsciiCase(ref.alias, qualifier) ||
          (ref.alias.empty() && equalsIgnoringAsciiCase(ref.name, qualifier))) {
        return schema_.columnKind(ref.name, column);
      }
    }
    return ColumnKind::Missing;
  }
  // Without a qualifier, the first table in statement order that has the column decides its kind.
  for (const auto& ref : tables_) {
    ColumnKind kind = schema_.columnKind(ref.name, column);
    if (kind != ColumnKind::Missing) return kind;
  }
  return ColumnKind::Missing;
}

bool StatementScan::isDateLiteral(std::size_t i) const {
  return dateLiteral_[i];
}

// INSERT INTO t (c1, c2, ...) VALUES (v1, v2, ...): a text that is a whole value of a date column.
void StatementScan::collectInsertDates() {
  const std::size_t n = tokens_.size();
  // Only the form that starts at token 0 with an explicit column list is examined.
  if (n < 4 || !tokens_[0].isWord(u"insert") || !tokens_[1].isWord(u"into") ||
      !isNameToken(tokens_[2]) || !tokens_[3].isSymbol(u"(")) {
    return;
  }
  const std::u16string_view table = nameOf(tokens_[2]);
  std::vector<ColumnKind> columns;
  std::size_t k = 4;
  // Commas are not name tokens, so columns[j] holds the kind of the j-th listed column.
  for (; k < n && !tokens_[k].isSymbol(u")"); ++k) {
    if (isNameToken(tokens_[k])) columns.push_back(schema_.columnKind(table, nameOf(tokens_[k])));
  }
  // k stands on the closing parenthesis; VALUES must follow, with at least one token after it.
  if (k + 2 >= n || !tokens_[k + 1].isWord(u"values")) return;
  std::size_t item = 0;
  int depth = 0;
  for (k += 2; k < n; ++k) {
    const Token& t = tokens_[k];
    if (t.isSymbol(u"(")) {
      // Every row's opening parenthesis at depth 1 resets the position, so each row of "VALUES
      // (..), (..)" is checked; tokens nested deeper, as in function calls, are ignored.
      if (++depth == 1) item = 0;
    } else if (t.isSymbol(u")")) {
      --depth;
    } else if (depth == 1 && t.isSymbol(u",")) {
      ++item;
    } else if (depth == 1 && t.kind == TokenKind::String && item < columns.size() &&
               columns[item] == ColumnKind::Date && tokens_[k - 1].kind == TokenKind::Symbol &&
               k + 1 < n && (tokens_[k + 1].isSymbol(u",") || tokens_[k + 1].isSymbol(u")"))) {
      dateLiteral_[k] = true;
    }
  }
}

// "col = 'text'", "'text' < col", "col BETWEEN 'a' AND 'b'" and "SET col = 'text'".
void StatementScan::collectComparedDates() {
  const std::size_t n = tokens_.size();
  auto dateColumnAt = [&](std::size_t i) {
    return isNameToken(tokens_[i]) && columnKindAt(i) == ColumnKind::Date;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (tokens_[i].kind != TokenKind::String) continue;
    bool date = false;
    // "col = 'x'", "A.col = 'x'", "SET col = 'x'" and "col BETWEEN 'x'" all have the column two
    // tokens before the text.
    if (i >= 2 && (isComparison(tokens_[i - 1]) || tokens_[i - 1].isWord(u"between"))) {
      date = dateColumnAt(i - 2);
    } else if (i >= 4 && tokens_[i - 1].isWord(u"and") &&
               tokens_[i - 2].kind == TokenKind::String && tokens_[i - 3].isWord(u"between")) {
      date = dateColumnAt(i - 4);
    }
    // In the reversed form "'x' < col" the column follows the comparison; for "'x' < A.col" the
    // name after the dot is used.
    if (!date && i + 2 < n && isComparison(tokens_[i + 1]) && isNameToken(tokens_[i + 2])) {
      std::size_t column = i + 2;
      if (column + 2 < n && tokens_[column + 1].isSymbol(u".") &&
          isNameToken(tokens_[column + 2])) {
        column += 2;
      }
      date = dateColumnAt(column);
    }
    if (date) dateLiteral_[i] = true;
  }
}

}  // namespace vaxor::db
