#include "host/db/sql_rewriter.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "host/db/iso_date.h"
#include "host/db/like_pattern.h"
#include "host/db/sql_error.h"
#include "host/db/sql_statement_scan.h"
#include "host/db/sql_tokenizer.h"
#include "host/dispatch.h"
#include "host/encoding.h"

namespace vaxor::db {

namespace {

enum class Clause : uint8_t { SelectList, From, Where, GroupBy, Having, OrderBy, Limit };
enum class Paren : uint8_t { Plain, Query };
// An open parenthesis and what closes it in the engine's SQL.
struct OpenParen {
  Paren kind = Paren::Plain;
  const char* closing = ")";
  bool derivedTable = false;  // a query that FROM or JOIN reads as a table
};
// What an ORDER BY key of a boolean column needs in the file-database form, where the legacy
// engine stored true as -1 and so sorted it before false.
enum class OrderAction : uint8_t { None, InvertDirection, AppendDesc };

// One SELECT (or compound of SELECTs) and the parentheses around it.
struct Level {
  std::size_t depth = 0;        // parentheses open around the level's own tokens
  std::size_t memberStart = 0;  // output offset of the current member's SELECT
  std::optional<int64_t> top;
  Clause clause = Clause::SelectList;
  bool compound = false;
  bool ordered = false;
  bool grouped = false;
  bool distinct = false;
  bool aggregate = false;
  bool joined = false;
  bool orderNeedsSelectList = false;  // ORDER BY names a select-list alias or position
  int tables = 0;
  std::size_t tableToken = 0;
  std::optional<std::size_t> aliasToken;
  std::vector<std::u16string_view> selectAliases;
  std::size_t selectOut = 0, selectParam = 0;
  std::size_t fromOut = 0, fromParam = 0;
};

bool isAggregate(const Token& t) {
  for (auto name : {u"count", u"sum", u"avg", u"min", u"max", u"total", u"group_concat"}) {
    if (t.isWord(name)) return true;
  }
  return false;
}

bool isEqualityOperator(const Token& t, bool& equal) {
  if (t.isSymbol(u"=") || t.isSymbol(u"==")) {
    equal = true;
    return true;
  }
  if (t.isSymbol(u"<>") || t.isSymbol(u"!=")) {
    equal = false;
    return true;
  }
  return false;
}

// The runtime's interval for a DATEDIFF unit of either dialect; "" when unknown. "w" counts days
// on the server (its weekday part) and weeks in the file database.
std::u16string_view dateDiffInterval(std::u16string_view unit, SqlDialect dialect) {
  struct Alias {
    std::u16string_view name, interval;
  };
  static constexpr Alias kUnits[] = {
      {u"yyyy", u"yyyy"}, {u"yy", u"yyyy"},   {u"year", u"yyyy"}, {u"q", u"q"},
      {u"qq", u"q"},      {u"quarter", u"q"}, {u"m", u"m"},       {u"mm", u"m"},
      {u"month", u"m"},   {u"y", u"y"},       {u"dy", u"y"},      {u"dayofyear", u"y"},
      {u"d", u"d"},       {u"dd", u"d"},      {u"day", u"d"},     {u"dw", u"d"},
      {u"weekday", u"d"}, {u"ww", u"ww"},     {u"wk", u"ww"},     {u"week", u"ww"},
      {u"h", u"h"},       {u"hh", u"h"},      {u"hour", u"h"},    {u"n", u"n"},
      {u"mi", u"n"},      {u"minute", u"n"},  {u"s", u"s"},       {u"ss", u"s"},
      {u"second", u"s"}};
  if (equalsIgnoringAsciiCase(unit, u"w")) return dialect == SqlDialect::Server ? u"d" : u"w";
  for (const auto& a : kUnits) {
    if (equalsIgnoringAsciiCase(unit, a.name)) return a.interval;
  }
  return {};
}

void appendUtf8(std::string& out, std::u16string_view text) {
  bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
  if (ascii) {
    for (char16_t c : text) out.push_back(static_cast<char>(c));
  } else {
    out += toUtf8(text);
  }
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

class Rewriter {
 public:
  Rewriter(std::u16string_view sql, SqlDialect dialect, SqlEngine engine, SchemaInfo& schema)
      : sql_(sql),
        dialect_(dialect),
        engine_(engine),
        schema_(schema),
        tokens_(tokenizeSql(sql)),
        scan_(tokens_, schema),
        actions_(tokens_.size(), OrderAction::None),
        suffixes_(tokens_.size(), nullptr) {}

  RewrittenSql run() {
    if (tokens_.empty()) fail(u"empty statement");
    result_.kind = statementKind(tokens_[0]);
    out_.reserve(sql_.size() + 32);
    for (i_ = 0; i_ < tokens_.size(); ++i_) {
      const std::size_t index = i_;
      step();
      if (actions_[index] == OrderAction::AppendDesc) out_ += " DESC";
      if (suffixes_[index]) out_ += suffixes_[index];
    }
    if (!parens_.empty()) fail(u"unbalanced parentheses");
    if (!levels_.empty()) finishOutermost(levels_.front());
    if (result_.kind == StatementKind::Insert && pg()) returnInsertedKeys();
    for (const auto& table : scan_.tables()) {
      if (!schema_.isTable(table.name)) result_.tablesKnown = false;
    }
    result_.sql = std::move(out_);
    return std::move(result_);
  }

 private:
  [[noreturn]] void fail(std::u16string_view why) const { throwSqlError(why, sql_); }
  bool pg() const { return engine_ == SqlEngine::PostgreSQL; }

  const Token* at(std::size_t i) const { return i < tokens_.size() ? &tokens_[i] : nullptr; }
  const Token* next() const { return at(i_ + 1); }
  bool nextIs(std::u16string_view symbol) const { return next() && next()->isSymbol(symbol); }

  StatementKind statementKind(const Token& first) const {
    if (first.isWord(u"select")) return StatementKind::Select;
    if (first.isWord(u"insert")) return StatementKind::Insert;
    if (first.isWord(u"update")) return StatementKind::Update;
    if (first.isWord(u"delete")) return StatementKind::Delete;
    if (first.isWord(u"create") || first.isWord(u"drop") || first.isWord(u"alter")) {
      return StatementKind::Schema;
    }
    fail(u"only SELECT, INSERT, UPDATE, DELETE, CREATE, DROP and ALTER statements are supported");
  }

  // TRUE or FALSE as a value (not a function or a qualifier).
  bool isBooleanWord(std::size_t i) const {
    const Token* t = at(i);
    if (!t || !(t->isWord(u"true") || t->isWord(u"false"))) return false;
    const Token* after = at(i + 1);
    return !(after && (after->isSymbol(u"(") || after->isSymbol(u".")));
  }

  Level* level() { return levels_.empty() ? nullptr : &levels_.back(); }
  // Whether the current token stands at the current level's own depth (not inside a call).
  bool ownDepth() const { return !levels_.empty() && parens_.size() == levels_.back().depth; }

  bool literalsBecomeParameters() const {
    if (result_.kind == StatementKind::Schema) return false;
    if (levels_.empty()) return true;
    Clause c = levels_.back().clause;
    // ORDER BY 2 and GROUP BY 1 name positions; a placeholder there would sort by a constant.
    return c != Clause::OrderBy && c != Clause::GroupBy && c != Clause::Limit;
  }

  // The server gives a value without a type the type of the place it takes; a number the select
  // list shows has no such place, and would come back as text.
  bool numberStaysLiteral() const {
    return pg() && !levels_.empty() && levels_.back().clause == Clause::SelectList;
  }

  void space(const Token& t) {
    if (t.spaceBefore && !out_.empty()) out_ += ' ';
  }
  void emit(const Token& t) {
    space(t);
    appendUtf8(out_, t.text);
  }
  // A name token as the engine reads it. The server folds names to lower case and reads its
  // keywords as keywords: a bracketed name, or a keyword that names a table or column here,
  // goes in double quotes.
  std::string nameSql(const Token& t) const {
    if (t.kind == TokenKind::Quoted) return quoteName(quotedTokenName(t), engine_);
    std::string s;
    appendUtf8(s, t.text);
    return s;
  }
  std::string nameSqlAt(std::size_t i) const {
    const Token& t = tokens_[i];
    if (pg() && t.kind == TokenKind::Word && schema_.isKeyword(t.text) &&
        (scan_.columnKindAt(i) != ColumnKind::Missing || schema_.isTable(t.text))) {
      return quoteName(t.text, engine_);
    }
    return nameSql(t);
  }

  void emitParam(SqlParam param, const char* sql = "?") {
    out_ += sql;
    result_.params.push_back(std::move(param));
  }

  void emitLiteral(const Token& t, SqlParam param) {
    space(t);
    const bool number = param.kind != SqlParam::Kind::Text;
    if (literalsBecomeParameters() && !(number && numberStaysLiteral())) {
      const bool real = param.kind == SqlParam::Kind::Real && pg();
      emitParam(std::move(param), real ? "CAST(? AS double precision)" : "?");
      return;
    }
    if (param.kind != SqlParam::Kind::Text) {
      appendUtf8(out_, t.text);
      return;
    }
    out_ += '\'';
    for (char c : param.text) {
      out_ += c;
      if (c == '\'') out_ += '\'';
    }
    out_ += '\'';
  }

  static SqlParam textParam(std::u16string_view value) {
    SqlParam p;
    p.kind = SqlParam::Kind::Text;
    p.text = toUtf8(value);
    return p;
  }

  SqlParam numberParam(const Token& t) const {
    std::string ascii;
    appendUtf8(ascii, t.text);
    SqlParam p;
    if (ascii.find_first_of(".eE") == std::string::npos) {
      auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), p.integer);
      if (ec == std::errc() && end == ascii.data() + ascii.size()) return p;
    }
    p.kind = SqlParam::Kind::Real;
    p.real = std::strtod(ascii.c_str(), nullptr);
    return p;
  }

  void step() {
    const Token& t = tokens_[i_];
    switch (t.kind) {
      case TokenKind::Word:
        return word(t);
      case TokenKind::Quoted:
        return quoted(t);
      case TokenKind::String:
        return string(t);
      case TokenKind::Number:
        return emitLiteral(t, numberParam(t));
      case TokenKind::Identity:
        space(t);
        if (pg()) {
          emitParam({SqlParam::Kind::LastKey, 0, 0, {}}, "CAST(? AS bigint)");
        } else {
          out_ += "vaxor_identity()";
        }
        return;
      case TokenKind::Symbol:
        return symbol(t);
    }
  }

  void word(const Token& t) {
    if (result_.kind == StatementKind::Schema) return pg() ? schemaWord(t) : emit(t);
    if (actions_[i_] == OrderAction::InvertDirection) {
      space(t);
      out_ += t.isWord(u"asc") ? "DESC" : "ASC";
      return;
    }
    if (t.isWord(u"select")) return select(t);
    if (t.isWord(u"top")) fail(u"TOP is only supported directly after SELECT");
    if (isBooleanWord(i_)) return boolean(t);
    if (t.isWord(u"datediff") && nextIs(u"(")) return dateDiff(t);
    if (pg() && serverWord(t)) return;
    if (t.isWord(u"escape")) {
      fail(u"LIKE ... ESCAPE is not supported; put a wildcard between brackets ([%], [_], [[])");
    }
    Level* lv = level();
    if (t.isWord(u"into") && lv && lv->clause == Clause::SelectList) {
      fail(u"SELECT ... INTO is not supported");
    }
    if (result_.kind == StatementKind::Update && parens_.empty()) {
      if (t.isWord(u"set")) inSet_ = true;
      if (t.isWord(u"where")) inSet_ = false;
    }
    if (lv && ownDepth()) clauseWord(*lv, t);
    if (lv && lv->clause == Clause::SelectList && isAggregate(t) && nextIs(u"(")) {
      lv->aggregate = true;
    }
    if (pg() && isNameToken(t) && !nextIs(u"(")) {
      space(t);
      out_ += nameSqlAt(i_);
    } else {
      emit(t);
    }
    if (lv && ownDepth() && lv->clause == Clause::OrderBy && t.isWord(u"by")) {
      analyzeOrderItem(*lv, i_ + 1);
    }
  }

  // The calls and operators that the server spells its own way. True when the word was written.
  bool serverWord(const Token& t) {
    if ((t.isWord(u"now") || t.isWord(u"getdate")) && nextIs(u"(") && at(i_ + 2) &&
        at(i_ + 2)->isSymbol(u")")) {
      // The page clock, as a value of the statement's run.
      space(t);
      emitParam({SqlParam::Kind::Now, 0, 0, {}}, "CAST(? AS timestamp)");
      i_ += 2;
      return true;
    }
    if ((t.isWord(u"year") || t.isWord(u"month") || t.isWord(u"day")) && nextIs(u"(")) {
      space(t);
      out_ += "pg_temp.vaxor_";
      appendUtf8(out_, asciiLower(t.text));
      return true;
    }
    if (t.isWord(u"not") && next() && next()->isWord(u"like")) {
      space(t);
      ++i_;
      like(tokens_[i_], true);
      return true;
    }
    if (t.isWord(u"like")) {
      space(t);
      like(t, false);
      return true;
    }
    return false;
  }

  // LIKE with the legacy wildcards and sets, ignoring case: a regular expression of the same
  // meaning, made from the pattern when the statement is rewritten.
  void like(const Token& t, bool negated) {
    const Token* pattern = next();
    std::u16string value;
    if (pattern && pattern->kind == TokenKind::String) {
      value = stringTokenValue(*pattern);
    } else if (pattern && pattern->kind == TokenKind::Quoted && pattern->text.front() == u'"' &&
               dialect_ == SqlDialect::FileDatabase) {
      value = std::u16string(quotedTokenName(*pattern));
    } else {
      fail(u"LIKE needs its pattern written as a text here");
    }
    (void)t;
    SqlParam server;
    server.kind = SqlParam::Kind::Text;
    if (auto plain = likePatternAsServerLike(value)) {
      out_ += negated ? "NOT LIKE" : "LIKE";
      server.text = std::move(*plain);
    } else {
      out_ += negated ? "!~" : "~";
      server.text = likePatternAsRegex(value);
    }
    if (pattern->spaceBefore) out_ += ' ';
    emitParam(std::move(server));
    ++i_;
  }

  // Keywords that move a level from one clause to the next, at the level's own depth.
  void clauseWord(Level& lv, const Token& t) {
    if (t.isWord(u"from") && lv.clause == Clause::SelectList) {
      lv.clause = Clause::From;
      lv.fromOut = out_.size();
      lv.fromParam = result_.params.size();
      const Token* first = next();
      if (first && isNameToken(*first)) {
        lv.tables = 1;
        lv.tableToken = i_ + 1;
        std::size_t k = i_ + 2;
        if (at(k) && at(k)->isWord(u"as")) ++k;
        if (at(k) && isNameToken(*at(k))) lv.aliasToken = k;
      } else {
        lv.joined = true;  // a subquery or a parenthesised join
      }
    } else if (t.isWord(u"join")) {
      lv.joined = true;
    } else if (t.isWord(u"where")) {
      lv.clause = Clause::Where;
    } else if (t.isWord(u"group")) {
      lv.clause = Clause::GroupBy;
      lv.grouped = true;
    } else if (t.isWord(u"having")) {
      lv.clause = Clause::Having;
      lv.grouped = true;
    } else if (t.isWord(u"order")) {
      if (lv.compound && lv.top) wrapMember(lv);
      lv.clause = Clause::OrderBy;
      lv.ordered = true;
    } else if (t.isWord(u"limit") || t.isWord(u"offset")) {
      if (lv.top) fail(u"TOP and LIMIT in one query");
      lv.clause = Clause::Limit;
    } else if (t.isWord(u"union") || t.isWord(u"except") || t.isWord(u"intersect")) {
      if (lv.top) wrapMember(lv);
      lv.compound = true;
    } else if (t.isWord(u"as") && lv.clause == Clause::SelectList && next() &&
               isNameToken(*next())) {
      lv.selectAliases.push_back(nameOf(*next()));
    }
  }

  void select(const Token& t) {
    const Token* prev = i_ > 0 ? &tokens_[i_ - 1] : nullptr;
    const bool afterCompound =
        prev && (prev->isWord(u"union") || prev->isWord(u"except") || prev->isWord(u"intersect") ||
                 (prev->isWord(u"all") && i_ >= 2 && tokens_[i_ - 2].isWord(u"union")));
    if (!prev || (prev->isSymbol(u"(") && !parens_.empty())) {
      if (prev) {
        const Token* opener = i_ >= 2 ? &tokens_[i_ - 2] : nullptr;
        const Level* outer = level();
        parens_.back().kind = Paren::Query;
        parens_.back().derivedTable =
            opener && (opener->isWord(u"from") || opener->isWord(u"join") ||
                       (opener->isSymbol(u",") && outer && outer->clause == Clause::From));
      }
      levels_.push_back(Level{});
      levels_.back().depth = parens_.size();
    } else if (afterCompound && ownDepth()) {
      Level& lv = levels_.back();
      lv.clause = Clause::SelectList;
      lv.top.reset();
    } else if (result_.kind == StatementKind::Insert && parens_.empty() && levels_.empty()) {
      levels_.push_back(Level{});
    } else {
      fail(u"unexpected SELECT");
    }
    Level& lv = levels_.back();
    space(t);
    lv.memberStart = out_.size();
    appendUtf8(out_, t.text);
    if (next() && (next()->isWord(u"distinct") || next()->isWord(u"all"))) {
      ++i_;
      lv.distinct = lv.distinct || tokens_[i_].isWord(u"distinct");
      emit(tokens_[i_]);
    }
    if (next() && next()->isWord(u"top")) top(lv);
    lv.selectOut = out_.size();
    lv.selectParam = result_.params.size();
  }

  // TOP n or TOP (n): the limit goes to the end of the query level.
  void top(Level& lv) {
    std::size_t k = i_ + 2;
    const bool parenthesised = at(k) && at(k)->isSymbol(u"(");
    if (parenthesised) ++k;
    const Token* count = at(k);
    if (!count || count->kind != TokenKind::Number) fail(u"TOP needs a whole number");
    SqlParam n = numberParam(*count);
    if (n.kind != SqlParam::Kind::Integer) fail(u"TOP needs a whole number");
    if (parenthesised && !(at(++k) && at(k)->isSymbol(u")"))) fail(u"TOP (n) is not closed");
    if (at(k + 1) && at(k + 1)->isWord(u"percent")) fail(u"TOP n PERCENT is not supported");
    if (at(k + 1) && at(k + 1)->isWord(u"with")) fail(u"TOP n WITH TIES is not supported");
    lv.top = n.integer;
    i_ = k;
  }

  // The member so far becomes "SELECT * FROM (member LIMIT n)", so that its TOP stays its own in
  // a compound of SELECTs.
  void wrapMember(Level& lv) {
    out_.insert(lv.memberStart, "SELECT * FROM (");
    out_ += " LIMIT " + std::to_string(*lv.top) + ")";
    if (pg()) out_ += " AS vaxor_member" + std::to_string(++derived_);
    lv.top.reset();
  }

  // The server wants a name for every table made by a query in FROM.
  void nameDerivedTable() {
    const Token* after = next();
    if (after && (after->isWord(u"as") || isNameToken(*after))) return;
    out_ += " AS vaxor_derived" + std::to_string(++derived_);
  }

  // On 0/1 storage "X=True" means X is not 0 (the legacy engines kept any non-zero as true).
  void boolean(const Token& t) {
    const bool value = t.isWord(u"true");
    bool equal = false;
    if (next() && isEqualityOperator(*next(), equal) && !(inSet_ && parens_.empty())) {
      space(t);
      out_ += "0";
      space(*next());
      out_ += (equal == value) ? "<>" : "=";
      ++i_;
      return;
    }
    space(t);
    out_ += value ? "1" : "0";
  }

  void dateDiff(const Token& t) {
    const Token* unit = at(i_ + 2);
    const Token* comma = at(i_ + 3);
    std::u16string name;
    if (unit && unit->kind == TokenKind::Word) name = unit->text;
    if (unit && unit->kind == TokenKind::String) name = stringTokenValue(*unit);
    if (name.empty() || !comma || !comma->isSymbol(u",")) {
      fail(u"DATEDIFF needs a unit such as d or 'd' as its first argument");
    }
    std::u16string_view interval = dateDiffInterval(name, dialect_);
    if (interval.empty()) fail(u"DATEDIFF unit '" + name + u"' is not supported");
    space(t);
    out_ += pg() ? "pg_temp.vaxor_datediff('" : "datediff('";
    appendUtf8(out_, interval);
    out_ += "'";
    parens_.push_back({});
    i_ += 2;
  }

  void quoted(const Token& t) {
    std::u16string_view name = quotedTokenName(t);
    if (t.text.front() == u'"' && dialect_ == SqlDialect::FileDatabase) {
      std::u16string value;
      for (std::size_t k = 0; k < name.size(); ++k) {
        value.push_back(name[k]);
        if (name[k] == u'"' && k + 1 < name.size() && name[k + 1] == u'"') ++k;
      }
      return emitLiteral(t, textParam(value));
    }
    if (name.find(u']') != std::u16string_view::npos || name.find(t.text.front()) != name.npos ||
        name.find(u'"') != name.npos) {
      fail(u"a name with a quote or ']' in it is not supported");
    }
    space(t);
    out_ += nameSql(t);
    if (result_.kind == StatementKind::Schema && pg() && expectColumn_) {
      expectColumn_ = false;
      expectType_ = true;
    }
  }

  void string(const Token& t) {
    std::u16string value = stringTokenValue(t);
    if (scan_.isDateLiteral(i_)) {
      // Dates are stored as ISO text, so that a date written as "2008-5-3 7:04:09" still sorts
      // and compares with the stored ones.
      if (auto date = parseStoredDate(toUtf8(value))) value = fromUtf8(isoDateText(*date));
    }
    emitLiteral(t, textParam(value));
  }

  void symbol(const Token& t) {
    Level* lv = level();
    if (t.isSymbol(u"(")) {
      parens_.push_back({});
      if (result_.kind == StatementKind::Schema && pg()) schemaParen();
      return emit(t);
    }
    if (t.isSymbol(u")")) {
      if (parens_.empty()) fail(u"unbalanced parentheses");
      const OpenParen open = parens_.back();
      if (open.kind == Paren::Query) {
        finishLevel(levels_.back());
        levels_.pop_back();
      }
      parens_.pop_back();
      space(t);
      out_ += open.closing;
      if (open.derivedTable && pg()) nameDerivedTable();
      return;
    }
    if (t.isSymbol(u",")) {
      emit(t);
      if (result_.kind == StatementKind::Schema && pg() && parens_.size() == 1) schemaComma();
      if (lv && ownDepth() && lv->clause == Clause::From) lv->joined = true;
      if (lv && ownDepth() && lv->clause == Clause::OrderBy) analyzeOrderItem(*lv, i_ + 1);
      return;
    }
    bool equal = false;
    if (isEqualityOperator(t, equal) && next() && isBooleanWord(i_ + 1)) {
      const bool value = next()->isWord(u"true");
      const bool assignment = inSet_ && parens_.empty() && equal;
      space(t);
      out_ += assignment ? "=" : (equal == value ? "<>" : "=");
      space(*next());
      out_ += assignment && value ? "1" : "0";
      ++i_;
      return;
    }
    if (t.isSymbol(u"+")) checkNotTextConcatenation();
    if (t.isSymbol(u"&") && dialect_ == SqlDialect::FileDatabase) {
      fail(u"text concatenation with & is not supported");
    }
    if (t.isSymbol(u";")) {
      if (i_ + 1 != tokens_.size()) fail(u"only one statement at a time is supported");
      return;
    }
    emit(t);
  }

  bool isTextOperand(const Token& t) const {
    return t.kind == TokenKind::String || (t.kind == TokenKind::Quoted && t.text.front() == u'"' &&
                                           dialect_ == SqlDialect::FileDatabase);
  }

  // The legacy engines joined texts with "+"; the engine would add them as numbers instead.
  void checkNotTextConcatenation() const {
    const Token* prev = i_ > 0 ? &tokens_[i_ - 1] : nullptr;
    const Token* after = next();
    bool text = (prev && isTextOperand(*prev)) || (after && isTextOperand(*after));
    if (!text && prev && isNameToken(*prev)) {
      text = scan_.columnKindAt(i_ - 1) == ColumnKind::Text;
    }
    if (!text && after && isNameToken(*after)) {
      std::size_t column = i_ + 1;
      if (at(column + 2) && at(column + 1)->isSymbol(u".") && isNameToken(*at(column + 2))) {
        column += 2;
      }
      if (!(at(column + 1) && at(column + 1)->isSymbol(u"("))) {
        text = scan_.columnKindAt(column) == ColumnKind::Text;
      }
    }
    if (text) fail(u"text concatenation with + is not supported");
  }

  // One key of an ORDER BY, from token `s` to the next comma or the end of the level.
  void analyzeOrderItem(Level& lv, std::size_t s) {
    std::size_t e = s;
    int depth = 0;
    for (; e < tokens_.size(); ++e) {
      const Token& x = tokens_[e];
      if (x.isSymbol(u"(")) {
        ++depth;
      } else if (x.isSymbol(u")")) {
        if (depth-- == 0) break;
      } else if (depth == 0 && (x.isSymbol(u",") || x.isSymbol(u";") || x.isWord(u"limit") ||
                                x.isWord(u"offset") || x.isWord(u"union") || x.isWord(u"except") ||
                                x.isWord(u"intersect"))) {
        break;
      }
    }
    if (e == s) return;
    std::size_t exprEnd = e;
    std::optional<std::size_t> direction;
    if (tokens_[e - 1].isWord(u"asc") || tokens_[e - 1].isWord(u"desc")) {
      direction = e - 1;
      exprEnd = e - 1;
    }
    // The legacy engines (and SQLite) sort empty values first; the server sorts them last
    // unless told.
    if (pg()) nullsAt_ = {e - 1, direction && tokens_[*direction].isWord(u"desc")};
    finishOrderItem(lv, s, exprEnd, direction);
    if (pg() && !namesKey(lv, s, exprEnd)) {
      bool descending = nullsAt_.second;
      if (actions_[nullsAt_.first] == OrderAction::InvertDirection) descending = !descending;
      if (actions_[nullsAt_.first] == OrderAction::AppendDesc) descending = true;
      suffixes_[nullsAt_.first] = descending ? " NULLS LAST" : " NULLS FIRST";
    }
  }

  // Whether tokens [s, end) name the key of the level's one table, which is never empty: the
  // server then walks the key's index either way instead of sorting every row that matches.
  bool namesKey(const Level& lv, std::size_t s, std::size_t end) const {
    if (lv.tables != 1 || lv.joined || lv.compound) return false;
    std::size_t column = s;
    if (end - s == 3 && tokens_[s + 1].isSymbol(u".") && isNameToken(tokens_[s])) {
      const std::size_t named = lv.aliasToken ? *lv.aliasToken : lv.tableToken;
      if (!equalsIgnoringAsciiCase(nameOf(tokens_[s]), nameOf(tokens_[named]))) return false;
      column = s + 2;
    } else if (end - s != 1) {
      return false;
    }
    if (!isNameToken(tokens_[column])) return false;
    const std::u16string key = schema_.keyColumn(nameOf(tokens_[lv.tableToken]));
    return !key.empty() && equalsIgnoringAsciiCase(nameOf(tokens_[column]), key);
  }

  void finishOrderItem(Level& lv, std::size_t s, std::size_t exprEnd,
                       std::optional<std::size_t> direction) {
    const std::size_t length = exprEnd - s;
    if (length == 1 && tokens_[s].kind == TokenKind::Number) {
      lv.orderNeedsSelectList = true;
      return;
    }
    const bool column = (length == 1 && isNameToken(tokens_[s])) ||
                        (length == 3 && isNameToken(tokens_[s]) && tokens_[s + 1].isSymbol(u".") &&
                         isNameToken(tokens_[s + 2]));
    if (!column) return;
    if (length == 1) {
      // A name that is an alias of the select list ("Title AS t", or "Title t"), or no column of
      // the tables, is only known to the whole statement.
      std::u16string_view name = nameOf(tokens_[s]);
      if (std::any_of(lv.selectAliases.begin(), lv.selectAliases.end(),
                      [&](std::u16string_view a) { return equalsIgnoringAsciiCase(a, name); }) ||
          scan_.columnKindAt(s) == ColumnKind::Missing) {
        lv.orderNeedsSelectList = true;
        return;
      }
    }
    if (dialect_ == SqlDialect::FileDatabase &&
        scan_.columnKindAt(exprEnd - 1) == ColumnKind::Boolean) {
      if (direction) {
        actions_[*direction] = OrderAction::InvertDirection;
      } else {
        actions_[exprEnd - 1] = OrderAction::AppendDesc;
      }
    }
  }

  void finishLevel(Level& lv) {
    if (lv.top && lv.compound) wrapMember(lv);
    if (lv.top) out_ += " LIMIT " + std::to_string(*lv.top);
  }

  void finishOutermost(Level& lv) {
    const bool singleTable = result_.kind == StatementKind::Select && lv.tables == 1 &&
                             !lv.joined && !lv.grouped && !lv.distinct && !lv.aggregate &&
                             !lv.compound && schema_.isTable(nameOf(tokens_[lv.tableToken]));
    if (!singleTable) return finishLevel(lv);
    const std::string table = nameSqlAt(lv.tableToken);
    const std::string qualifier = lv.aliasToken ? nameSqlAt(*lv.aliasToken) : table;
    const std::u16string keyColumn = schema_.keyColumn(nameOf(tokens_[lv.tableToken]));
    if (keyColumn.empty()) return finishLevel(lv);
    const std::string key = pg() ? quoteName(keyColumn, engine_) : "rowid";
    // Without an order the engine may return rows in index order; batches that skip rows by
    // position need the same order on every call.
    if (!lv.ordered) out_ += " ORDER BY " + qualifier + "." + key;
    const std::optional<int64_t> limit = lv.top;
    finishLevel(lv);
    if (lv.orderNeedsSelectList) return;

    KeysetPlan plan;
    plan.table = std::u16string(nameOf(tokens_[lv.tableToken]));
    plan.tableSql = table;
    plan.keySql = key;
    plan.rowSql = "SELECT ";
    plan.rowSql += trimmed(std::string_view(out_).substr(lv.selectOut, lv.fromOut - lv.selectOut));
    plan.rowSql += ", " + qualifier + "." + key + " FROM " + table;
    if (lv.aliasToken) plan.rowSql += " AS " + qualifier;
    plan.rowSql += " WHERE " + qualifier + "." + key + " IN (?";
    for (int k = 1; k < kKeysetBatch; ++k) plan.rowSql += ",?";
    plan.rowSql += ")";
    plan.keysSql = "SELECT " + qualifier + "." + key + " ";
    plan.keysSql += trimmed(std::string_view(out_).substr(lv.fromOut));
    plan.limit = limit;
    plan.directSql = "SELECT ";
    plan.directSql +=
        trimmed(std::string_view(out_).substr(lv.selectOut, lv.fromOut - lv.selectOut));
    plan.directSql += ", " + qualifier + "." + key + " ";
    plan.directSql += trimmed(std::string_view(out_).substr(lv.fromOut));
    const auto& params = result_.params;
    plan.rowParams.assign(params.begin() + lv.selectParam, params.begin() + lv.fromParam);
    plan.keysParams.assign(params.begin() + lv.fromParam, params.end());
    result_.keyset = std::move(plan);
  }

  // INSERT on the server: the keys it makes come back for @@IDENTITY, and keys the statement
  // gives itself move the table's key counter on.
  void returnInsertedKeys() {
    if (tokens_.size() < 3 || !tokens_[1].isWord(u"into") || !isNameToken(tokens_[2])) return;
    const std::u16string_view table = nameOf(tokens_[2]);
    const std::u16string key = schema_.keyColumn(table);
    if (key.empty()) return;
    out_ += " RETURNING " + quoteName(key, engine_);
    result_.returnsKey = true;
    bool listed = tokens_.size() > 3 && tokens_[3].isSymbol(u"(");
    bool keyListed = false;
    for (std::size_t k = 4; listed && k < tokens_.size() && !tokens_[k].isSymbol(u")"); ++k) {
      keyListed = keyListed || (isNameToken(tokens_[k]) && equalsIgnoringAsciiCase(
                                                               nameOf(tokens_[k]), key));
    }
    if (!listed || keyListed) result_.keyedTable = std::u16string(table);
  }

  // Schema statements for the server. The legacy column types become the server's, with yes/no
  // flags kept as numbers (the "yesno" domain), dates as timestamps to the second, texts
  // compared byte by byte as SQLite compares them, and integer keys numbered by the server.
  void schemaWord(const Token& t) {
    if (t.isWord(u"autoincrement")) return;  // the key column is an identity already
    if (caselessCollation(i_)) {
      ++i_;  // the column is of the caseless text type already
      return;
    }
    if ((t.isWord(u"now") || t.isWord(u"getdate")) && nextIs(u"(") && at(i_ + 2) &&
        at(i_ + 2)->isSymbol(u")")) {
      space(t);
      out_ += "LOCALTIMESTAMP(0)";
      i_ += 2;
      return;
    }
    if (isBooleanWord(i_)) {
      space(t);
      out_ += t.isWord(u"true") ? "1" : "0";
      return;
    }
    if (expectType_) {
      expectType_ = false;
      return columnType(t);
    }
    const Token* prev = i_ > 0 ? &tokens_[i_ - 1] : nullptr;
    const bool constraint = t.isWord(u"primary") || t.isWord(u"unique") ||
                            t.isWord(u"constraint") || t.isWord(u"foreign") || t.isWord(u"check");
    if (expectColumn_ && !constraint) {
      expectColumn_ = false;
      space(t);
      out_ += schema_.isKeyword(t.text) ? quoteName(t.text, engine_) : nameSql(t);
      expectType_ = true;
      return;
    }
    expectColumn_ = false;
    const bool namePlace =
        prev && (prev->isWord(u"table") || prev->isWord(u"index") || prev->isWord(u"exists") ||
                 prev->isWord(u"on") || prev->isSymbol(u"(") || prev->isSymbol(u","));
    if (namePlace && !nextIs(u"(") && isNameToken(t) && schema_.isKeyword(t.text)) {
      space(t);
      out_ += quoteName(t.text, engine_);
    } else {
      emit(t);
    }
    if (t.isWord(u"add") || (t.isWord(u"column") && prev && prev->isWord(u"add"))) {
      expectColumn_ = !nextIs(u"(") && !(next() && next()->isWord(u"column"));
    }
  }

  // The column list of CREATE TABLE opens.
  void schemaParen() {
    if (parens_.size() == 1 && tokens_.size() > 1 && tokens_[0].isWord(u"create") &&
        tokens_[1].isWord(u"table")) {
      columnList_ = true;
      expectColumn_ = true;
    }
  }

  void schemaComma() {
    if (columnList_) expectColumn_ = true;
  }

  bool caselessCollation(std::size_t i) const {
    return tokens_[i].isWord(u"collate") && at(i + 1) && at(i + 1)->isWord(u"nocase");
  }

  // Whether the column whose type stands at `i_` is declared COLLATE NOCASE.
  bool caselessColumn() const {
    int depth = 0;
    for (std::size_t k = i_ + 1; k < tokens_.size(); ++k) {
      const Token& t = tokens_[k];
      if (t.isSymbol(u"(")) ++depth;
      if (t.isSymbol(u")") && depth-- == 0) return false;
      if (t.isSymbol(u",") && depth == 0) return false;
      if (caselessCollation(k)) return true;
    }
    return false;
  }

  void columnType(const Token& t) {
    auto any = [&](std::initializer_list<std::u16string_view> names) {
      for (auto n : names) {
        if (t.isWord(n)) return true;
      }
      return false;
    };
    const bool textKind = any({u"text", u"memo", u"ntext", u"longtext", u"clob", u"string",
                               u"varchar", u"nvarchar", u"char", u"nchar", u"character"});
    if (textKind && caselessColumn()) {
      // Compared ignoring case, as SQLite compares a NOCASE column, in = and IN, in unique
      // indexes and in ORDER BY.
      space(t);
      out_ += "citext";
      if (nextIs(u"(")) {
        while (i_ < tokens_.size() && !tokens_[i_].isSymbol(u")")) ++i_;
      }
      return;
    }
    const bool keyFollows = at(i_ + 2) && at(i_ + 1)->isWord(u"primary") &&
                            at(i_ + 2)->isWord(u"key");
    space(t);
    // Whole numbers are 64 bits wide, as in SQLite, so that a copy holds every value.
    if (any({u"integer", u"int", u"long", u"tinyint"})) {
      out_ += keyFollows ? "bigint GENERATED BY DEFAULT AS IDENTITY" : "bigint";
    } else if (t.isWord(u"counter")) {
      out_ += "bigint GENERATED BY DEFAULT AS IDENTITY";
    } else if (any({u"boolean", u"bool", u"bit", u"yesno", u"logical"})) {
      out_ += "yesno";
    } else if (any({u"datetime", u"date", u"time", u"timestamp", u"smalldatetime"})) {
      out_ += "timestamp(0)";
    } else if (any({u"real", u"float", u"double", u"money", u"currency", u"single"})) {
      out_ += "double precision";
      if (next() && next()->isWord(u"precision")) ++i_;
    } else if (any({u"text", u"memo", u"ntext", u"longtext", u"clob", u"string"})) {
      out_ += "text COLLATE \"C\"";
    } else if (any({u"varchar", u"nvarchar", u"char", u"nchar", u"character"})) {
      if (nextIs(u"(")) {
        out_ += "varchar";
        ++i_;
        space(tokens_[i_]);
        out_ += '(';
        parens_.push_back({Paren::Plain, ") COLLATE \"C\""});
      } else {
        out_ += "text COLLATE \"C\"";
      }
    } else {
      appendUtf8(out_, t.text);
    }
  }

  std::u16string_view sql_;
  SqlDialect dialect_;
  SqlEngine engine_;
  SchemaInfo& schema_;
  std::vector<Token> tokens_;
  StatementScan scan_;
  std::vector<OrderAction> actions_;
  std::vector<const char*> suffixes_;  // engine SQL written after a token
  std::pair<std::size_t, bool> nullsAt_{0, false};
  std::vector<OpenParen> parens_;
  std::vector<Level> levels_;
  int derived_ = 0;
  bool inSet_ = false;
  // Schema statements for the server: where in a column list the rewriter stands.
  bool columnList_ = false;
  bool expectColumn_ = false;
  bool expectType_ = false;
  std::size_t i_ = 0;
  std::string out_;
  RewrittenSql result_;
};

}  // namespace

RewrittenSql rewriteSql(std::u16string_view statement, SqlDialect dialect, SqlEngine engine,
                        SchemaInfo& schema) {
  return Rewriter(statement, dialect, engine, schema).run();
}

std::string quoteName(std::u16string_view name, SqlEngine engine) {
  std::string out;
  if (engine == SqlEngine::SQLite) {
    out += '[';
    appendUtf8(out, name);
    out += ']';
    return out;
  }
  out += '"';
  appendUtf8(out, asciiLower(name));
  out += '"';
  return out;
}

}  // namespace vaxor::db
