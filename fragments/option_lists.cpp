/*
 * Writes class, special and template drop-downs for the administration forms. Class and special
 * lists come from buildTreeOptions through readTree, which also keeps the LayoutID of the marked
 * row in selectedLayoutId_. That value outlives the call and changes only when a later list marks
 * a row. The template list reads the Layout table directly.
 */
#include "fragments/option_lists.h"

#include "fragments/numbers.h"
#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

constexpr std::u16string_view kNoClassYet = u"<option value=''>请先添加栏目</option>";

}  // namespace

TreeOptions OptionLists::readTree(std::u16string_view statement, std::u16string_view idColumn,
                                  int32_t showType, std::optional<int64_t> selectedId) {
  TreeOptions options =
      buildTreeOptions(frame_.site(), {statement, idColumn, showType, selectedId});
  // A list with no marked row keeps the previous layout rather than clearing it.
  if (options.selectedLayoutId) selectedLayoutId_ = *options.selectedLayoutId;
  return options;
}

std::u16string OptionLists::classOptions(int32_t showType, std::optional<int64_t> selectedId) {
  TreeOptions options = readTree(kClassTreeSql, u"Classid", showType, selectedId);
  if (!options.hasRows) return std::u16string(kNoClassYet);
  return std::move(options.lines);
}

void OptionLists::Zolt_ShowClass_Option(const Variant& ShowType, const Variant& CurrentID) {
  frame_.guard(u"zolcode.zolt_showclass_option", [&] {
    const int32_t showType = displayType(ShowType);
    const int32_t current = rt::CLng(CurrentID);
    // Read before the display type 5 exit, so that type still records the selected class's layout
    // while writing nothing.
    TreeOptions options = readTree(kClassTreeSql, u"Classid", showType, current);
    if (showType == 5) return;
    Response& response = frame_.response();
    if (!options.hasRows) {
      response.Write(kNoClassYet);
      return;
    }
    // The top-level choice has value 0 and is selected when CurrentID reads as 0.
    if (showType == 0) {
      response.Write(u"<option value='0'");
      if (current == 0) response.Write(u" selected");
      response.Write(u">无（作为一级栏目）</option>");
    }
    response.Write(options.lines);
  });
}

void OptionLists::Zolt_ShowSpecial_Option(const Variant& ShowType, const Variant& CurrentID) {
  frame_.guard(u"zolcode.zolt_showspecial_option", [&] {
    const int32_t showType = displayType(ShowType);
    const int32_t current = rt::CLng(CurrentID);
    Response& response = frame_.response();
    // The select and its no-special choice are written even when the table has no rows.
    response.Write(u"<select name='SpecialID' id='SpecialID'><option value='0'");
    if (current == 0) response.Write(u" selected");
    response.Write(u">不属于任何专题</option>");
    TreeOptions options = readTree(kSpecialTreeSql, u"Specialid", showType, current);
    response.Write(options.lines);
    response.Write(u"</select>            ");
  });
}

void OptionLists::Zolt_ShowLayout_Option(const Variant& LayoutType, const Variant& LayoutID) {
  frame_.guard(u"zolcode.zolt_showlayout_option", [&] {
    // LayoutType is turned into integer text before it is joined into the statement.
    const std::u16string layoutType = db::sqlIntegerText(LayoutType);
    // A LayoutID that is not a whole number marks no option.
    const auto selected = wholeNumber(LayoutID);
    Response& response = frame_.response();
    response.Write(u"<select name='LayoutID' id='LayoutID'>");
    response.Write(u"<option value=''>无捆绑模板</option>");
    db::Recordset rs;
    rs.open(u"select * from Layout where LayoutType=" + layoutType +
                u" order by LayoutID,LayoutName asc",
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    const int idColumn = rs.requireColumn(u"LayoutID");
    const int nameColumn = rs.requireColumn(u"LayoutName");
    for (; !rs.eof(); rs.moveNext()) {
      const Variant& id = rs.field(idColumn);
      // Compared as numbers, so a stored 3 matches a LayoutID of "3".
      const bool isSelected = selected && rt::compare(id, Variant::number(*selected)) == 0;
      response.Write(u"<option value='" + attributeText(rt::text(id)) +
                     (isSelected ? u"' selected>" : u"'>") +
                     plainText(rt::text(rs.field(nameColumn))) + u"</option>");
    }
    rs.close();
    response.Write(u"</select>");
  });
}

void OptionLists::Zolt_ShowLayout_Select(const Variant&) {
  frame_.guard(u"zolcode.Zolt_ShowLayout_Select", [] {});
}

}  // namespace vaxor::fragments
