#include "render/article_query.h"

#include "host/db/schema_info.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::render {
namespace {

std::u16string number(int64_t n) {
  return db::sqlIntegerText(Variant::number(n));
}

// The second sort key as the label names it, when it is a column of the list's table.
std::u16string orderColumn(const std::u16string& field, std::u16string_view table,
                           db::SchemaInfo& schema) {
  if (schema.columnKind(table, field) == db::ColumnKind::Missing) {
    throw ScriptError(err::InvalidCall,
                      u"Invalid procedure call or argument: the list cannot be "
                      u"sorted by '" +
                          field + u"', which is no column of " + std::u16string(table));
  }
  return field;
}

}  // namespace

std::u16string articleListQuery(const ArticleQuery& query, db::SchemaInfo& schema) {
  const ListOptions& o = *query.options;
  const bool server = query.serverDialect;
  std::u16string sql = u"select";
  if (query.top) sql += u" top " + number(*query.top);
  sql += u" " + articleSelectList(query.columns) + u" from Article A";
  sql +=
      server ? u" where A.Deleted=0 and A.Passed<>0" : u" where A.Deleted=False and A.Passed=True";
  sql += query.classCondition;
  if (o.specialId > 0) sql += u" and A.SpecialID=" + number(o.specialId);
  if (o.infoType > 0) sql += u" and A.InfoType=" + number(o.infoType);
  if (query.picturesOnly) sql += u" and A.DefaultPicUrl<>''";
  if (query.uploadsOnly) sql += u" and A.UploadFiles IS NOT NULL";
  appendSharedConditionsAndOrder(sql, o, server, query.hitsOfHot, {u"Article", u"ArticleID"},
                                 schema);
  return sql;
}

void appendSharedConditionsAndOrder(std::u16string& sql, const ListOptions& o, bool server,
                                    const Variant& hitsOfHot, ListTable table,
                                    db::SchemaInfo& schema) {
  if (o.hotOnly) sql += u" and A.Hits>=" + db::sqlIntegerText(hitsOfHot);
  if (o.eliteOnly) sql += u" and A.Elite<>0";
  if (!o.everyInfoLevel()) {
    sql += u" and A.InfoLevel LIKE '%" + db::sqlLikeValue(o.infoLevel) + u"%'";
  }
  if (!o.dateNum.isEmpty()) {
    const std::u16string days = db::sqlIntegerText(o.dateNum);
    sql += server ? u" and DATEDIFF(d,UpdateTime,getDate())<=" + days
                  : u" and DATEDIFF('d',UpdateTime,Now())<=" + days;
  }
  // Pinned first: the file database stores true as -1.
  sql += server ? u" order by A.OnTop desc" : u" order by A.OnTop asc";
  const bool byKey = rt::LCase(o.orderField) == rt::LCase(table.key);
  if (!o.orderField.empty()) {
    // A direction belongs to a second key only: after the pinned key alone it would be a
    // second direction word that no engine accepts.
    const std::u16string direction(o.orderType.empty() ? std::u16string_view(u"asc")
                                                       : db::sqlOrderDirection(o.orderType));
    sql += u" , A." + orderColumn(o.orderField, table.name, schema) + u" " + direction;
  }
  // The newest first among equal keys, so that every run and both dialects agree on the order
  // and a page picked by position always shows the same rows.
  if (!byKey) sql += u" , A." + std::u16string(table.key) + u" desc";
}

}  // namespace vaxor::render
