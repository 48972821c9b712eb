/*
 * Reads a class or special tree in one query and turns each row into an option carrying its
 * indentation, escaped name and markers. The options are collected into TreeOptions with hasRows
 * and the marked row's LayoutID. optionHead chooses each option's value by display type.
 */
#include "fragments/tree_options.h"

#include "fragments/numbers.h"
#include "fragments/tree_indent.h"
#include "host/db/recordset.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

bool belowViewer(const Variant& addPurview) {
  // True only when AddPurview compares below the viewer's level 0, e.g. -1.
  return rt::compare(addPurview, Variant(kViewerPurview)) == -1;
}

std::u16string optionHead(int32_t showType, const std::u16string& id, bool outsideLink,
                          const Variant& addPurview) {
  switch (showType) {
    case 2:
      // Display types 2 to 4 give outside links an empty or 0 value instead of their id. Type 4
      // also gives -1 to rows below the viewer.
      if (outsideLink) return u"<option value=''";
      break;
    case 3:
      if (outsideLink) return u"<option value='0'";
      break;
    case 4:
      if (outsideLink) return u"<option value='0'";
      if (belowViewer(addPurview)) return u"<option value='-1'";
      break;
    default:
      break;
  }
  return u"<option value='" + id + u"'";
}

}  // namespace

TreeOptions buildTreeOptions(db::Connection& site, const TreeOptionRequest& request) {
  TreeOptions result;
  db::Recordset rs;
  rs.open(request.statement, site, db::kCursorKeyset, db::kLockReadOnly);
  const int idColumn = rs.requireColumn(request.idColumn);
  const int nameColumn = rs.requireColumn(u"ClassName");
  const int depthColumn = rs.requireColumn(u"Depth");
  const int nextColumn = rs.requireColumn(u"NextID");
  const int linkColumn = rs.requireColumn(u"LinkUrl");
  const int layoutColumn = rs.requireColumn(u"LayoutID");
  const int purviewColumn = rs.requireColumn(u"AddPurview");
  TreeIndent indent;
  for (; !rs.eof(); rs.moveNext()) {
    result.hasRows = true;
    const Variant& id = rs.field(idColumn);
    const bool outsideLink = !rt::text(rs.field(linkColumn)).empty();
    const Variant& addPurview = rs.field(purviewColumn);
    std::u16string& out = result.lines;
    out += optionHead(request.showType, attributeText(rt::text(id)), outsideLink, addPurview);
    // If several rows match, the last one's LayoutID is kept.
    if (request.selectedId && rt::compare(id, Variant::number(*request.selectedId)) == 0) {
      out += u" selected";
      result.selectedLayoutId = rs.field(layoutColumn);
    }
    out += u">";
    // The indentation goes after the '>', so it shows inside the option text.
    indent.appendRow(out, rt::CLng(rs.field(depthColumn)), isPositive(rs.field(nextColumn)));
    out += plainText(rt::text(rs.field(nameColumn)));
    if (outsideLink) out += u"(外)";
    // Type 4 flags rows below the viewer, matching their -1 value.
    if (request.showType == 4 && belowViewer(addPurview)) out += u" *";
    out += u"</option>";
  }
  rs.close();
  return result;
}

}  // namespace vaxor::fragments
