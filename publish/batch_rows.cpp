/*
 * Works out which rows one batch of a selection publishes. Inside a publishing run the selection's
 * article ids are read once per statement and shared, and each batch lists its own slice of them.
 * Outside a run, the whole selection is returned with a row offset.
 */
#include "publish/batch_rows.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frame/publish_context.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::publish {
namespace {

// The keys of each selection a run published, by the statement that selects them.
struct SelectionKeys {
  std::unordered_map<std::u16string, std::vector<int64_t>> bySql;
};

const std::vector<int64_t>& keysOf(db::Connection& site, frame::PublishContext& context,
                                   const std::u16string& sql) {
  // Keyed by the full statement text, so selections that differ in any way keep separate id lists.
  auto [entry, added] = context.shared<SelectionKeys>().bySql.try_emplace(sql);
  if (added) {
    db::Recordset rs;
    rs.open(sql, site, db::kCursorKeyset, db::kLockReadOnly);
    entry->second.reserve(static_cast<std::size_t>(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext()) entry->second.push_back(rt::CLng(rs.field(0)));
    rs.close();
  }
  return entry->second;
}

}  // namespace

BatchRows batchRows(db::Connection& site, const SelectionSql& selection, bool addMode,
                    int64_t batch, int64_t size) {
  frame::PublishContext* context = frame::PublishContext::current();
  // Outside a run, add mode always starts at offset 0; other modes skip (batch - 1) * size rows.
  if (!context) return {selection.sql(u"*"), std::nullopt, addMode ? 0 : (batch - 1) * size};

  const std::vector<int64_t>& keys = keysOf(site, *context, selection.sql(u"ArticleID"));
  const auto count = static_cast<int64_t>(keys.size());
  // Both ends are clamped to the count: with 120 ids, batch 3 of size 50 gives first 100 and last
  // 120, so 20 ids; batch 4 gives first = last = 120.
  const int64_t first = std::min(count, (batch - 1) * size);
  const int64_t last = std::min(count, first + size);
  // The articles that are still unpublished in "Add" mode: those the batches before left.
  BatchRows rows{{}, addMode ? count - first : count, 0};
  if (first == last) {
    // An empty slice still gives a valid statement, one that matches nothing.
    rows.sql = selection.sql(u"*", u" and 1=0");
    return rows;
  }
  std::u16string list;
  for (int64_t i = first; i < last; ++i) {
    if (i > first) list += u',';
    list += rt::CStr(Variant::number(keys[static_cast<std::size_t>(i)]));
  }
  rows.sql = selection.sql(u"*", u" and ArticleID in (" + list + u")");
  return rows;
}

}  // namespace vaxor::publish
