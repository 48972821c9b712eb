/*
 * Builds the member table that exposes PortalSelf's portal actions to scripts, and carries out
 * those actions. UserPageCheck opens the connection and dispatches on the request's action. Each
 * action that changes pages reads the member's page list, changes it, writes it back and draws the
 * tab bar through showuserpage before the connection is closed. Deletion also removes the deleted
 * page's modules and writes two cookies. showuserpage reads those cookies back through pageCookie
 * in the same request, so the replacement page becomes current at once.
 */
#include "portal/portal_self.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/page/request.h"
#include "host/page/response.h"
#include "host/runtime.h"
#include "portal/channel_members.h"
#include "portal/page_list.h"
#include "portal/page_rows.h"
#include "portal/tab_bar.h"

namespace vaxor::portal {
namespace {

// "zid": a tab position, which must be a whole number.
long tabPosition(const Request& request) {
  // The item goes through sqlIntegerText before CLng, so the position is read from whole-number
  // text.
  return static_cast<long>(rt::CLng(Variant(db::sqlIntegerText(Variant(request.item(u"zid"))))));
}

// The members of the module area, the catalogue and the fetch helpers.
void addModuleMembers(MemberTable<member::MySelf>& t) {
  // Every object the table serves is a PortalSelf (see members()), so this downcast reaches the
  // portal methods.
  auto self = [](member::MySelf& o) -> PortalSelf& { return static_cast<PortalSelf&>(o); };
  for (auto [name, run] :
       {std::pair{u"seluserpagecon", &PortalSelf::seluserpagecon},
        std::pair{u"UserPage", &PortalSelf::UserPage}, std::pair{u"DePage", &PortalSelf::DePage}}) {
    // Each of the three actions gets an entry taking no arguments that calls it and answers an
    // empty Variant.
    t.method(name, 0, [self, run](member::MySelf& o, Args&) {
      (self(o).*run)();
      return Variant();
    });
  }
  // The second argument is passed on untouched; getXML itself decides whether it is a usable
  // positive number.
  t.method(u"getXML", 2, [self](member::MySelf& o, Args& a) {
    return Variant(self(o).getXML(rt::CStr(a[0]), a[1]));
  });
  t.method(u"getUXML", 1,
           [self](member::MySelf& o, Args& a) { return self(o).getUXML(rt::CStr(a[0])); });
  t.method(u"ZQcnGet", 1,
           [self](member::MySelf& o, Args& a) { return Variant(self(o).ZQcnGet(rt::CStr(a[0]))); });
  t.method(u"getHtml", 1,
           [self](member::MySelf& o, Args& a) { return Variant(self(o).getHtml(rt::CStr(a[0]))); });
  // bytes2BSTR is static, so the object passed in is not used.
  t.method(u"bytes2BSTR", 1,
           [](member::MySelf&, Args& a) { return Variant(PortalSelf::bytes2BSTR(a[0])); });
}

}  // namespace

const MemberDirectory& PortalSelf::members() const {
  // The table holds MySelf's members and the portal's; every object it serves is a PortalSelf.
  static const MemberTable<member::MySelf> table = [] {
    MemberTable<member::MySelf> t;
    member::addMySelfMembers(t);
    addChannelMembers(t);
    // The two entry points of the tab bar are added here; the module area and the fetch helpers
    // follow in addModuleMembers.
    t.method(u"UserPageCheck", 0, [](member::MySelf& o, Args&) {
      static_cast<PortalSelf&>(o).UserPageCheck();
      return Variant();
    });
    t.method(u"showuserpage", 0, [](member::MySelf& o, Args&) {
      static_cast<PortalSelf&>(o).showuserpage();
      return Variant();
    });
    addModuleMembers(t);
    return t;
  }();
  return table;
}

std::u16string PortalSelf::memberId() const {
  const Variant& id = values.UserID;
  // A missing UserID gives "", which both UserPageCheck and showuserpage treat as nobody signed
  // in.
  if (id.isNull() || id.isEmpty()) return {};
  try {
    return db::sqlIntegerText(id);
  } catch (const ScriptError&) {
    return {};
  }
}

std::u16string PortalSelf::pageCookie(std::u16string_view name) const {
  // Names compare case-insensitively, and a cookie written earlier in this response wins over the
  // browser's copy.
  for (const auto& [written, cookie] : response().cookies()) {
    if (rt::LCase(written) == rt::LCase(name)) return cookie.value;
  }
  return rCook(name);
}

void PortalSelf::UserPageCheck() {
  // The connection is opened before the member check, so the close after the dispatch also runs
  // when nobody is signed in.
  OpenConn();
  std::u16string userId = memberId();
  std::u16string action = rt::Trim(request().item(u"action"));
  if (!userId.empty()) {
    if (action == u"adduserpage") {
      auto pages = parsePageList(readPageList(connection(), userId));
      addPage(pages);
      writePageList(connection(), userId, pages);
      showuserpage();
    } else if (action == u"deluserpage") {
      long position = tabPosition(request());
      auto pages = parsePageList(readPageList(connection(), userId));
      // When deletePage gives nothing, no cookies are written and no modules are removed, but the
      // list is still written back and the bar is drawn.
      if (auto done = deletePage(pages, position)) {
        // These cookies must be written before showuserpage, which reads them through pageCookie
        // to make the replacement page current.
        wCook(u"JXDelUserPage", done->deletedNumber);
        connection().execute(u"delete from [UserPageCon] where PageNum = " +
                             db::sqlTextLiteral(done->deletedNumber) + u" and userid =" + userId);
        wCook(u"dJXDelUserPage", done->nextNumber);
      }
      writePageList(connection(), userId, pages);
      showuserpage();
    } else if (action == u"upuserpage") {
      long position = tabPosition(request());
      auto pages = parsePageList(readPageList(connection(), userId));
      // The new name is HTML-encoded before it is stored, because tabBar puts names into the
      // markup as they are.
      renamePage(pages, position,
                 rt::text(HTMLEncode(Variant(rt::Trim(request().item(u"userpagename"))))));
      writePageList(connection(), userId, pages);
      showuserpage();
    } else if (action == u"showuserpage") {
      showuserpage();
    } else if (action == u"seluserpagecon") {
      seluserpagecon();
    }
  }
  CloseConn();
}

void PortalSelf::showuserpage() {
  std::u16string userId = memberId();
  if (userId.empty()) return;
  auto pages = parsePageList(readPageList(connection(), userId));
  TabCookies cookies{pageCookie(u"JXUserPage"), pageCookie(u"JXDelUserPage"),
                     pageCookie(u"dJXDelUserPage")};
  TabBar bar = tabBar(pages, cookies);
  // JXUserPage changes only on a first visit or after the current page was deleted.
  if (bar.currentPage) wCook(u"JXUserPage", *bar.currentPage);
  // JXDelUserPage is cleared after each draw, so later requests no longer see the deletion.
  wCook(u"JXDelUserPage", u"");
  response().Write(bar.markup);
}

}  // namespace vaxor::portal
