/*
 * Reads the Article table once and turns each row into an ArticleState keyed by its articleid.
 * Column names are lower-cased, and the five columns the states need are looked up by name. List
 * columns are found by searching the lower-cased key statements for each column name as a whole
 * word. Each row then feeds two content hashes, one over the page columns and one over the list
 * columns, before its class, keywords and flags are read.
 */
#include "incremental/article_states.h"

#include <charconv>
#include <optional>
#include <vector>

#include "host/content_hash.h"
#include "host/db/connection.h"
#include "host/db/session.h"
#include "host/db/statement.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::incremental {
namespace {

std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Bytes of 0x80 and above count as identifier characters, so a name next to a non-ASCII letter is
// not a whole word. Upper-case letters are left out because both sides are lower-cased.
bool identifierCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether `name` stands in `text` as a whole word (both lower case).
bool namesWord(std::string_view text, std::string_view name) {
  // In "where classid=3", classid is found because a space precedes it and '=' follows it. The
  // name id is not found inside articleid, because 'e' precedes it.
  for (std::size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name, at + 1)) {
    const bool startsWord = at == 0 || !identifierCharacter(text[at - 1]);
    const std::size_t end = at + name.size();
    if (startsWord && (end == text.size() || !identifierCharacter(text[end]))) return true;
  }
  return false;
}

// A cell as a truth value, the way the pages read it: NULL and zero are false, whatever the
// engine calls a true boolean is true.
bool truthy(std::optional<std::string_view> cell) {
  if (!cell || cell->empty()) return false;
  const std::string lower = asciiLower(std::string(*cell));
  if (lower == "t" || lower == "true") return true;
  if (lower == "f" || lower == "false") return false;
  double number = 0;
  // from_chars reads a leading number, so "-1" and "2.5" are true and "0" and "0.0" are false.
  // Text such as "yes" fails to parse and is false.
  const auto [end, error] = std::from_chars(lower.data(), lower.data() + lower.size(), number);
  return error == std::errc() && number != 0;
}

int64_t wholeNumber(std::optional<std::string_view> cell) {
  if (!cell) return 0;
  double number = 0;
  // A NULL or unparsed cell gives 0, and the fraction is cut off, so "12.9" gives 12.
  std::from_chars(cell->data(), cell->data() + cell->size(), number);
  return static_cast<int64_t>(number);
}

int requireColumn(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  // Throws a database error naming the missing column, which ends the read.
  throw ScriptError(err::DbError, u"the table Article has no column " + fromUtf8(name));
}

}  // namespace

ArticleRead readArticleStates(db::Connection& site, const std::unordered_set<int64_t>& selected,
                              const std::set<std::u16string>& listQueries) {
  // One forward pass over the raw cells: no keys read first, no conversion to page values.
  db::Statement rows = site.session()->prepare("SELECT * FROM Article", u"article states");
  std::vector<std::string> names;
  // Lower-casing matches these names to the lower-cased statements and to the names requireColumn
  // asks for.
  for (int i = 0; i < rows.columnCount(); ++i) names.push_back(asciiLower(toUtf8(rows.columnName(i))));
  const int id = requireColumn(names, "articleid");
  const int classId = requireColumn(names, "classid");
  const int keywords = requireColumn(names, "keyvax");
  const int deleted = requireColumn(names, "deleted");
  const int passed = requireColumn(names, "passed");

  std::vector<std::string> queries;
  bool everyColumn = false;
  for (const std::u16string& query : listQueries) {
    queries.push_back(asciiLower(toUtf8(query)));
    // A '*' anywhere in any statement makes every column a list column, as a statement such as
    // SELECT * reads them all.
    everyColumn = everyColumn || queries.back().find('*') != std::string::npos;
  }
  ArticleRead read;
  std::vector<bool> inLists(names.size(), false);
  std::vector<bool> onPages(names.size(), true);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Every column except tohtml counts on pages, so setting the published flag alone changes no
    // digest.
    onPages[i] = names[i] != "tohtml";
    for (const std::string& query : queries) {
      if (everyColumn || namesWord(query, names[i])) inLists[i] = true;
    }
    if (inLists[i]) read.listColumns += (read.listColumns.empty() ? "" : ",") + names[i];
  }

  while (rows.step()) {
    ContentHash all;
    ContentHash lists;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      const std::optional<std::string_view> cell = rows.text(i);
      // NULL cells are hashed with kind -1, so NULL and an empty text give different digests.
      const int64_t kind = cell ? static_cast<int64_t>(rows.columnKind(i)) : -1;
      if (onPages[static_cast<std::size_t>(i)]) all.add(kind).addField(cell.value_or(""));
      if (inLists[static_cast<std::size_t>(i)]) lists.add(kind).addField(cell.value_or(""));
    }
    const int64_t key = rows.integer(id);
    // A repeated articleid keeps the values of its last row.
    ArticleState& state = read.states[key];
    state.digest = all.hex();
    state.listDigest = lists.hex();
    state.classId = wholeNumber(rows.text(classId));
    state.keywords = fromUtf8(rows.text(keywords).value_or(""));
    // An article is listed when Deleted reads false and Passed reads true, by the rules of truthy.
    state.listed = !truthy(rows.text(deleted)) && truthy(rows.text(passed));
    state.selected = selected.contains(key);
  }
  return read;
}

}  // namespace vaxor::incremental
