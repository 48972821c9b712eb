#pragma once
// The list query of an article list: published articles chosen by the label's options, pinned
// articles first, in either SQL dialect. Everything the label brings into the statement is made
// harmless first: numbers are checked as numbers, the sort column must be a column of Article,
// the direction "asc" or "desc", and the reading level is matched literally.

#include <cstdint>
#include <optional>
#include <string>

#include "host/variant.h"
#include "render/article_row.h"
#include "render/list_options.h"

namespace vaxor::db {
class SchemaInfo;
}

namespace vaxor::render {

struct ArticleQuery {
  const ListOptions* options = nullptr;
  bool serverDialect = true;
  Variant hitsOfHot;
  std::u16string classCondition;  // from ListedClass::condition, or empty
  ArticleColumns columns;
  std::optional<int64_t> top;  // the first rows only, for a block that cannot show more
  bool picturesOnly = false;   // the item template shows the article's picture
  bool uploadsOnly = false;    // the item template shows an automatic thumbnail
};

// The statement text. ScriptError 5 for a sort column or direction that is not allowed, 13 for a
// number option that is no whole number.
std::u16string articleListQuery(const ArticleQuery& query, db::SchemaInfo& schema);

// The table a list selects from: its name and its key, the last sort key among equal rows.
struct ListTable {
  std::u16string_view name;
  std::u16string_view key;
};

// What article and product lists add alike after their own conditions: hot and recommended
// rows, the reading level, the age in days, pinned rows first and the label's sort column of
// `table`.
void appendSharedConditionsAndOrder(std::u16string& sql, const ListOptions& o, bool serverDialect,
                                    const Variant& hitsOfHot, ListTable table,
                                    db::SchemaInfo& schema);

}  // namespace vaxor::render
