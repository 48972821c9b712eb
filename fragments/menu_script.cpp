/*
 * Builds a script that, once run, writes a script block defining one string variable per top-level
 * class group. Each variable holds the rows of that group as tree pictures, a folder picture and a
 * link. Rows come from one query ordered by RootID and OrderID, and a new variable starts whenever
 * RootID changes. The text collects in script_ under the frame's guard, so script() keeps whatever
 * was built.
 */
#include "fragments/menu_script.h"

#include "fragments/numbers.h"
#include "fragments/tree_indent.h"
#include "frame/frame.h"
#include "host/markup_escapes.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

std::u16string picture(const std::u16string& sitePath, std::u16string_view file,
                       std::u16string_view size) {
  return u"<img src='" + sitePath + std::u16string(file) + u"' " + std::u16string(size) +
         u" valign='abvmiddle'>";
}

// Maps the pictures onto the connector roles in field order: nothing before a level, tree_line1
// for a branch, tree_line2 for the last branch, tree_line3 for a continuing line and tree_line4
// for a gap.
TreeConnectors treePictures(const std::u16string& sitePath) {
  constexpr std::u16string_view size = u"width='17' height='16'";
  return {u"", picture(sitePath, u"images/tree_line1.gif", size),
          picture(sitePath, u"images/tree_line2.gif", size),
          picture(sitePath, u"images/tree_line3.gif", size),
          picture(sitePath, u"images/tree_line4.gif", size)};
}

// Positions in the select list, counting Classid as 0, which is never read.
enum Column {
  kName = 1,
  kRootId = 2,
  kFolder = 3,
  kLinkUrl = 4,
  kChild = 5,
  kDepth = 6,
  kNext = 7
};

}  // namespace

Variant MenuScript::Zolt_MenuJS(const Variant& SitePath) {
  script_.clear();
  frame_.guard(u"zolcode.zolt_menujs", [&] {
    const std::u16string sitePath = rt::text(SitePath);
    script_ =
        u"document.write ('<script language=\\'JavaScript\\' type=\\'text/JavaScript\\'>');\r\n"
        u"document.write ('//菜单列表');\r\n";
    db::Recordset rs;
    rs.open(
        u"select C.Classid,C.ClassName,C.RootID,c.filepath,C.LinkUrl,C.Child,C.Depth,C.NextID "
        u"From ArticleClass C inner join Layout L on C.LayoutID=L.LayoutID where C.Depth>=1 "
        u"order by C.RootID,C.OrderID",
        frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    const std::u16string openFolder =
        picture(sitePath, u"Images/tree_folder4.gif", u"width='15' height='15'");
    const std::u16string closedFolder =
        picture(sitePath, u"Images/tree_folder3.gif", u"width='15' height='15'");
    TreeIndent indent(treePictures(sitePath));
    bool first = true;
    Variant rootId;
    for (; !rs.eof(); rs.moveNext()) {
      // Rows of one RootID are adjacent because of the ordering. E.g. RootIDs 1, 1, 2 give menu1
      // with two rows, then a closing quote and menu2.
      if (first || !rt::equals(rs.field(kRootId), rootId)) {
        if (!first) script_ += u"\"\r\n";
        rootId = rs.field(kRootId);
        script_ += u"var menu" + rt::text(rootId) + u"=\"";
      }
      // The query gives only rows with Depth >= 1; a depth above 20 makes the indent throw
      // ScriptError 9.
      indent.appendRow(script_, rt::CLng(rs.field(kDepth)), isPositive(rs.field(kNext)));
      script_ += isPositive(rs.field(kChild)) ? openFolder : closedFolder;
      // An outside address is used as it is; a class folder lies below the site path.
      const std::u16string linkUrl = rt::text(rs.field(kLinkUrl));
      const std::u16string address =
          linkUrl.empty() ? sitePath + rt::text(rs.field(kFolder)) : linkUrl;
      script_ += u"<a style=font-size:9pt;line-height:14pt; href='" +
                 scriptStringText(attributeText(address), u'"') +
                 (!first && !linkUrl.empty() ? u"' target='_blank'>" : u"'>") +
                 scriptStringText(plainText(rt::text(rs.field(kName))), u'"') +
                 u"</a><br>";
      first = false;
    }
    rs.close();
    // Closes the last variable. With no rows, nothing was opened, so only the two opening writes
    // and the closing one remain.
    if (!first) script_ += u"\"\r\n";
    script_ += u"document.write ('</script>')\r\n";
  });
  return Variant(script_);
}

}  // namespace vaxor::fragments
