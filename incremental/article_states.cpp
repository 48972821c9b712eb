#include "incremental/article_states.h"

#include <vector>

#include "host/content_hash.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::incremental {
namespace {

bool isTrue(const Variant& v) {
  return !v.isNull() && !v.isEmpty() && rt::CDbl(v) != 0;
}

}  // namespace

ArticleStates readArticleStates(db::Connection& site, const std::unordered_set<int64_t>& selected) {
  ArticleStates states;
  db::Recordset rs;
  rs.open(u"select * from Article", site, db::kCursorKeyset, db::kLockReadOnly);
  const int id = rs.requireColumn(u"ArticleID");
  const int classId = rs.requireColumn(u"Classid");
  const int keywords = rs.requireColumn(u"KeyVAX");
  const int deleted = rs.requireColumn(u"Deleted");
  const int passed = rs.requireColumn(u"Passed");
  const int published = rs.columnIndex(u"Tohtml");
  std::vector<int> all;
  for (int i = 0; i < rs.fieldCount(); ++i) all.push_back(i);
  rs.want(all);
  states.reserve(static_cast<std::size_t>(rs.recordCount()));
  for (; !rs.eof(); rs.moveNext()) {
    ContentHash hash;
    for (int i = 0; i < rs.fieldCount(); ++i) {
      if (i == published) continue;
      const Variant& value = rs.field(i);
      hash.add(static_cast<int64_t>(value.type())).addField(rt::text(value));
    }
    const int64_t key = rt::CLng(rs.field(id));
    ArticleState& state = states[key];
    state.digest = hash.hex();
    state.classId = rt::text(rs.field(classId)).empty() ? 0 : rt::CLng(rs.field(classId));
    state.keywords = rt::text(rs.field(keywords));
    state.listed = !isTrue(rs.field(deleted)) && isTrue(rs.field(passed));
    state.selected = selected.contains(key);
  }
  rs.close();
  return states;
}

}  // namespace vaxor::incremental
