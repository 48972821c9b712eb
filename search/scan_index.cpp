/*
 * Answers a search with one SQL query over Article and reads a page of its keyset recordset.
 * find() splits the keyword at separator characters. It keeps listed articles of the asked
 * classes, adds a LIKE per piece on the chosen column and sorts newest first.
 */
#include "search/scan_index.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "search/search_text.h"

namespace vaxor::search {
namespace {

std::u16string_view columnName(SearchField field) {
  switch (field) {
    case SearchField::Content:
      return u"Content";
    case SearchField::Author:
      return u"Author";
    case SearchField::Editor:
      return u"Editor";
    case SearchField::Title:
      break;
  }
  return u"Title";
}

}  // namespace

SearchHits ScanIndex::find(const SearchQuery& query, int64_t offset, int64_t limit) {
  SearchHits hits;
  const std::vector<std::u16string> pieces = keywordPieces(query.keyword);
  if (pieces.empty() || limit < 0 || offset < 0) return hits;
  std::u16string sql = u"select ArticleID from Article where Deleted=0 and Passed<>0";
  if (!query.classes.empty()) {
    std::u16string list;
    for (int64_t id : query.classes) {
      if (!list.empty()) list += u',';
      list += rt::CStr(Variant::number(id));
    }
    sql += u" and Classid in (" + db::sqlIntegerList(Variant(list)) + u")";
  }
  // Every piece must occur: the keyword "red car" gives two LIKE conditions joined by and, each
  // piece passed through sqlLikeValue before going between the % signs.
  for (const std::u16string& piece : pieces) {
    sql += u" and " + std::u16string(columnName(query.field)) + u" like '%" +
           db::sqlLikeValue(piece) + u"%'";
  }
  sql += u" order by UpdateTime desc, ArticleID desc";
  db::Recordset rs;
  rs.open(sql, site_, db::kCursorKeyset, db::kLockReadOnly);
  if (!rs.isOpen()) return hits;
  hits.total = rs.recordCount();
  // An offset at or past the total leaves the page empty but keeps the total. With offset 20 and
  // limit 10, rows 20 to 29 are read, or fewer near the end.
  if (offset < hits.total) {
    rs.move(offset);
    for (int64_t n = 0; n < limit && !rs.eof(); ++n, rs.moveNext()) {
      hits.articles.push_back(static_cast<int64_t>(rt::CDbl(rs.field(0))));
    }
  }
  rs.close();
  return hits;
}

}  // namespace vaxor::search
