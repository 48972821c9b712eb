/*
 * Checks and filters class editor lists, which are administrator names joined by "|".
 * Zolf_CheckClassPurview only splits and compares names. Zolt_AddMaster looks up each typed name's
 * Purview in Admin through standingOf and compares it with level 4. It records failures in
 * frame_.FoundErr and ErrMsg through addError and rewrites the caller's list in place.
 */
#include "fragments/class_editors.h"

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

// The Purview value a class editor must hold.
constexpr int32_t kEditorLevel = 4;

}  // namespace

Variant ClassEditors::Zolf_CheckClassPurview(const Variant& ClassMaster, const Variant& UserName) {
  Variant result;
  frame_.guard(u"zolcode.zolf_checkclasspurview", [&] {
    const std::u16string list = rt::text(ClassMaster);
    const std::u16string user = rt::text(UserName);
    bool found = false;
    // With a "|" any piece may match exactly. Otherwise the whole text must equal the user, and an
    // empty list never matches, not even an empty user name.
    if (list.find(u'|') != std::u16string::npos) {
      for (const auto& name : rt::Split(list, u"|")) found = found || name == user;
    } else {
      found = !list.empty() && list == user;
    }
    result = Variant(found);
  });
  return result;
}

ClassEditors::Standing ClassEditors::standingOf(const std::u16string& name) {
  db::Recordset rs;
  rs.open(u"select Purview from Admin where UserName=" + db::sqlTextLiteral(name), frame_.site(),
          db::kCursorKeyset, db::kLockReadOnly);
  Standing standing = Standing::Missing;
  if (!rs.eof()) {
    // A Null level compares as neither of the three, as the legacy tests left it.
    auto order = rt::compare(rs.field(0), Variant(kEditorLevel));
    // A Purview above 4 counts as weaker and one below 4 as stronger. Example: 5 gives Weaker and
    // 2 gives Stronger.
    standing = !order        ? Standing::Unknown
               : *order > 0  ? Standing::Weaker
               : *order == 0 ? Standing::Editor
                             : Standing::Stronger;
  }
  rs.close();
  return standing;
}

void ClassEditors::addError(const std::u16string& item) {
  frame_.FoundErr = true;
  frame_.ErrMsg += item;
}

void ClassEditors::Zolt_AddMaster(Variant& ClassMaster) {
  frame_.guard(u"zolcode.zolt_addmaster", [&] {
    const std::u16string typed = rt::text(ClassMaster);
    // A list of several names is rebuilt from its editor-level names only. A single name is left
    // in place, even when an error is recorded for it, unless that administrator is stronger.
    const bool several = typed.find(u'|') != std::u16string::npos;
    const auto names = several ? rt::Split(typed, u"|") : std::vector<std::u16string>{typed};
    if (several) ClassMaster = Variant(u"");
    for (const auto& name : names) {
      switch (standingOf(name)) {
        case Standing::Missing:
          addError(u"<br><li>管理员" + name + u"不存在！是否输入错了？</li>");
          break;
        case Standing::Weaker:
          addError(u"<br><li>" + name + u"权限不够！不能设为栏目编辑。");
          break;
        case Standing::Editor:
          if (several) {
            std::u16string list = rt::text(ClassMaster);
            // Example: typed "a|b|c" where b is weaker gives "a|c" and one error item.
            ClassMaster = Variant(list.empty() ? name : list + u"|" + name);
          }
          break;
        case Standing::Stronger:
          // A stronger administrator alone empties the list without recording any error.
          if (!several) ClassMaster = Variant(u"");
          break;
        case Standing::Unknown:
          break;
      }
    }
  });
}

}  // namespace vaxor::fragments
