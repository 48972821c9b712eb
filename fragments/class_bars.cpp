/*
 * Builds the two bars of top-level classes from one shared FROM clause and one column layout. Each
 * method clears its member before the guarded body and then appends to it, so the member keeps
 * whatever was built when the body stopped. The plain bar writes ordinary single-quoted markup.
 * The menu bar writes \' and passes text through scriptStringText so the markup can sit inside a
 * single-quoted script string. The menu bar also hooks classes that have subclasses to ShowMenu.
 */
#include "fragments/class_bars.h"

#include "fragments/numbers.h"
#include "frame/frame.h"
#include "host/markup_escapes.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

// Becomes the whole bar when the query returns no class.
constexpr std::u16string_view kNoClasses = u"还没有任何栏目，请首先添加栏目。";

// The top-level classes whose template exists, in the order of the tree.
constexpr std::u16string_view kFrom =
    u" From ArticleClass C inner join Layout L on C.LayoutID=L.LayoutID where C.ParentID=0 "
    u"order by C.RootID";

// Columns of both queries.
enum Column { kRootId = 2, kFolder = 3, kLinkUrl = 4, kChild = 5 };

}  // namespace

Variant ClassBars::Zolt_ShowRootClass() {
  bar_.clear();
  frame_.guard(u"zolcode.zolt_showrootclass", [&] {
    const std::u16string sitePath = rt::text(frame_.config.SitePath);
    db::Recordset rs;
    rs.open(u"select C.Classid,C.ClassName,C.RootID,c.Filepath,C.LinkUrl" + std::u16string(kFrom),
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    if (rs.eof()) {
      bar_ = kNoClasses;
      rs.close();
      return;
    }
    // The home link is red only when the current class id is not positive.
    bar_ = isPositive(frame_.currentClassId)
               ? u"|<a href='" + sitePath + u"'>&nbsp;首页&nbsp;</a>|"
               : u"|<a href='" + sitePath + u"'><font color=red>&nbsp;首页&nbsp;</font></a>|";
    for (; !rs.eof(); rs.moveNext()) {
      const std::u16string name = plainText(rt::text(rs.field(1)));
      const std::u16string linkUrl = rt::text(rs.field(kLinkUrl));
      // A class with a LinkUrl opens that address in a new window and is never shown in red.
      if (!linkUrl.empty()) {
        bar_ += u"<a href='" + attributeText(linkUrl) + u"' target='_blank'>&nbsp;" + name +
                u"&nbsp;</a>|";
        continue;
      }
      const std::u16string head =
          u"<a href='" + attributeText(sitePath + rt::text(rs.field(kFolder))) + u"'>";
      // The match is on RootID, so a page in any subclass still marks its top-level class in red.
      if (rt::equals(rs.field(kRootId), frame_.currentClass.RootID)) {
        bar_ += head + u"<font color=red>&nbsp;" + name + u"</font>&nbsp;</a>|";
      } else {
        bar_ += head + u"&nbsp;" + name + u"&nbsp;</a>|";
      }
    }
    rs.close();
  });
  return Variant(bar_);
}

Variant ClassBars::Zolt_ShowRootClass_Menu(const Variant& SitePath) {
  menu_.clear();
  frame_.guard(u"zolcode.zolt_showrootclass_menu", [&] {
    const std::u16string sitePath = rt::text(SitePath);
    db::Recordset rs;
    rs.open(u"select C.Classid,C.ClassName,C.RootID,c.Filepath,C.LinkUrl,C.Child" +
                std::u16string(kFrom),
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    if (rs.eof()) {
      menu_ = kNoClasses;
      rs.close();
      return;
    }
    // Here apostrophes are written as \' for the enclosing script string.
    menu_ = isPositive(frame_.currentClassId)
                ? u"|<a href=\\'" + sitePath + u"\\'>&nbsp;首页&nbsp;</a>|"
                : u"|<a href=\\'" + sitePath + u"\\'><font color=red>&nbsp;首页&nbsp;</font></a>|";
    for (; !rs.eof(); rs.moveNext()) {
      // The name is made plain text first, then escaped for the script string.
      const std::u16string name = scriptStringText(plainText(rt::text(rs.field(1))));
      const std::u16string linkUrl = rt::text(rs.field(kLinkUrl));
      if (!linkUrl.empty()) {
        menu_ +=
            u"<a href=\\'" + scriptStringText(attributeText(linkUrl)) +
            u"\\' target=\\'_blank\\'>&nbsp;" + name + u"&nbsp;</a> | ";
        continue;
      }
      std::u16string head =
          u"<a href=\\'" + scriptStringText(attributeText(sitePath + rt::text(rs.field(kFolder)))) +
          u"\\'";
      // Only classes with a positive Child count get the hover. Example: RootID 3 calls
      // ShowMenu(menu3,100).
      if (isPositive(rs.field(kChild))) {
        head += u" onMouseOver=\\'ShowMenu(menu" + rt::text(rs.field(kRootId)) + u",100)\\'";
      }
      if (rt::equals(rs.field(kRootId), frame_.currentClass.RootID)) {
        menu_ += head + u"><font color=red>&nbsp;" + name + u"&nbsp;</font></a>|";
      } else {
        menu_ += head + u">&nbsp;" + name + u"&nbsp;</a>|";
      }
    }
    rs.close();
  });
  return Variant(menu_);
}

}  // namespace vaxor::fragments
