/*
 * Reads the class a list label names and builds the SQL condition that limits a list to it.
 * readListedClass opens `classQuery` plus the class id, copies PublishPageNumber when that query
 * selects it, and stops there unless `includeChild` is set and Child is above zero. It then reads
 * the candidate child rows, keeps those whose ParentPath holds the class as an element, and stores
 * the comma-joined ids, starting with the class itself, in withDescendants. condition uses that
 * list when it is set and the single id otherwise.
 */
#include "render/list_class.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::render {
namespace {

// Whether a path element names the class: the element read as a number.
bool namesClass(std::u16string_view element, int64_t classId) {
  // Compared as numbers, not as text, so an element "05" names class 5.
  const std::optional<double> n = rt::parseNumber(element);
  return n && *n == static_cast<double>(classId);
}

}  // namespace

std::u16string ListedClass::condition(std::u16string_view column) const {
  std::u16string text = u" and " + std::u16string(column);
  if (withDescendants) return text + u" in (" + db::sqlIntegerList(*withDescendants) + u")";
  return text + u"=" + db::sqlIntegerText(Variant::number(id));
}

std::optional<ListedClass> readListedClass(db::Connection& site, std::u16string_view classQuery,
                                           int64_t classId, bool includeChild) {
  const std::u16string id = db::sqlIntegerText(Variant::number(classId));
  db::Recordset row;
  row.open(std::u16string(classQuery) + id, site);
  if (row.eof()) return std::nullopt;
  ListedClass listed;
  listed.id = classId;
  // Not every class query selects this column, so a missing one leaves publishPageNumber empty.
  if (const int column = row.columnIndex(u"PublishPageNumber"); column >= 0) {
    listed.publishPageNumber = row.field(column);
  }
  const Variant& child = row.field(u"Child");
  const bool hasChildren = !child.isNull() && rt::CDbl(child) > 0;
  if (!includeChild || !hasChildren) return listed;

  std::u16string ids = id;
  db::Recordset children;
  // The outside-link test binds to the path test alone, as the class editor has always relied on.
  children.open(u"select Classid,ParentPath from ArticleClass where ParentID=" + id +
                    u" or ParentPath like '%" + id + u",%' and LinkUrl=''",
                site);
  const int classColumn = children.requireColumn(u"Classid");
  const int pathColumn = children.requireColumn(u"ParentPath");
  for (; !children.eof(); children.moveNext()) {
    const std::u16string childId = rt::text(children.field(classColumn));
    const std::u16string path = rt::text(children.field(pathColumn));
    // A path without commas is taken as it stands. Other paths must name the class as an element:
    // for class 5, the path "0,15," matches like '%5,%' but has no element equal to 5, so it is
    // skipped.
    if (path.find(u',') == std::u16string::npos) {
      ids += u"," + childId;
      continue;
    }
    for (const std::u16string& element : rt::Split(path, u",")) {
      // Each matching element appends the id again, so a path naming the class twice repeats it in
      // the list.
      if (namesClass(element, classId)) ids += u"," + childId;
    }
  }
  listed.withDescendants = std::move(ids);
  return listed;
}

}  // namespace vaxor::render
