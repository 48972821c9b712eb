/*
 * Writes the admin class navigation: a bar of top-level classes with the current root highlighted,
 * and the direct subclasses of a given class. Each method runs inside frame_.guard under its own
 * label and writes links back to the current page, with the Classid in the query string. The root
 * bar keeps the highlighted class id and child count. The subclass list appends the ids of
 * childless classes, comma-separated, to leafClasses_.
 */
#include "fragments/admin_class_menus.h"

#include "fragments/numbers.h"
#include "frame/frame.h"
#include "host/markup_escapes.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

constexpr std::u16string_view kNoClasses = u"还没有任何栏目，请首先添加栏目。";
constexpr int kChildrenPerLine = 8;

}  // namespace

void AdminClassMenus::Zolt_Admin_ShowRootClass() {
  frame_.guard(u"zolcode.zolt_admin_showrootclass", [&] {
    db::Recordset rs;
    // Classes with a LinkUrl are left out, so external links never appear in this bar.
    rs.open(
        u"select Classid,ClassName,RootID,Child From ArticleClass where ParentID=0 and "
        u"LinkUrl='' order by RootID",
        frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    Response& response = frame_.response();
    if (rs.eof()) {
      response.Write(kNoClasses);
      rs.close();
      return;
    }
    response.Write(u"|&nbsp;");
    const std::u16string page = rt::text(frame_.currentFileName);
    for (; !rs.eof(); rs.moveNext()) {
      const std::u16string head =
          u"<a href='" + page + u"?Classid=" + rt::text(rs.field(0)) + u"'>";
      const std::u16string name = plainText(rt::text(rs.field(1)));
      // The class whose RootID equals the current class's is drawn in red, and its id and Child
      // count are kept.
      if (rt::equals(rs.field(2), frame_.currentClass.RootID)) {
        response.Write(head + u"<font color=red>" + name + u"</font></a> | ");
        highlightedClassId_ = rs.field(0);
        highlightedChild_ = rs.field(3);
      } else {
        response.Write(head + name + u"</a> | ");
      }
    }
    rs.close();
  });
}

void AdminClassMenus::Zolt_ShowChild(const Variant& classid) {
  frame_.guard(u"zolcode.zolt_showchild", [&] {
    // A missing id is refused too: it names no class whose subclasses could be listed.
    db::Recordset rs;
    rs.open(u"select Classid,ClassName,Child From ArticleClass where ParentID=" +
                db::sqlIntegerText(classid),
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    Response& response = frame_.response();
    const std::u16string page = rt::text(frame_.currentFileName);
    for (int shown = 1; !rs.eof(); rs.moveNext(), ++shown) {
      const std::u16string id = rt::text(rs.field(0));
      std::u16string item = u"&nbsp;&nbsp;<a href='" + page + u"?Classid=" + id + u"'>" +
                            plainText(rt::text(rs.field(1))) + u"</a>";
      // A positive child count is shown in brackets; any other class is collected as a leaf.
      if (isPositive(rs.field(2))) {
        item += u"(" + rt::text(rs.field(2)) + u")";
      } else {
        if (!leafClasses_.empty()) leafClasses_ += u',';
        leafClasses_ += id;
      }
      // Every eighth link ends the line: for example, the 8th and 16th get <br> and the rest get
      // two spaces.
      item += shown % kChildrenPerLine == 0 ? u"<br>" : u"&nbsp;&nbsp;";
      response.Write(item);
    }
    rs.close();
  });
}

}  // namespace vaxor::fragments
