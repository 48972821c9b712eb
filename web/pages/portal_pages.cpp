/*
 * Lists the member portal's pages and their handlers. index.asp sends a static portal file to
 * signed-in members. The other three call one PortalSelf method each through runPortal, after
 * signing the member in from the cookie.
 */
#include "web/pages/portal_pages.h"

#include <fstream>
#include <sstream>

#include "host/encoding.h"
#include "host/page/server.h"
#include "host/real_path.h"
#include "host/runtime.h"
#include "portal/portal_self.h"

namespace vaxor::web {
namespace {

// The template argument picks the PortalSelf member to call, so each table entry is a separate
// plain function.
template <void (portal::PortalSelf::*Operation)()>
void runPortal(LocalPage& page, const MemberSite& site) {
  signInFromCookie(page.context(), site);
  auto self = std::dynamic_pointer_cast<portal::PortalSelf>(page.createObject(u"vaxor.MySelf"));
  ((*self).*Operation)();
}

void portalPage(LocalPage& page, const MemberSite& site) {
  signInFromCookie(page.context(), site);
  // A session without VBUserID is redirected to UserLogin.htm before the file is read.
  if (rt::text(page.session().get(u"VBUserID")).empty()) page.response().Redirect(u"UserLogin.htm");
  std::ifstream in(page.server().mapInside(kPortalPageFile, LinkUse::Whole), std::ios::binary);
  if (!in)
    throw ScriptError(err::FileNotFound, u"找不到门户页面：" + std::u16string(kPortalPageFile));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  page.response().head().headers.emplace_back(u"Cache-Control", u"no-store");
  // The file is read as raw bytes and decoded with the default charset before it is written.
  page.response().Write(decodeText(bytes.str(), kDefaultCharset));
}

}  // namespace

const std::vector<MemberPage>& portalPages() {
  static const std::vector<MemberPage> pages = {
      {u"/User/index.asp", &portalPage},
      {u"/User/UserPageCheck.asp", &runPortal<&portal::PortalSelf::UserPageCheck>},
      {u"/User/UserPage.asp", &runPortal<&portal::PortalSelf::UserPage>},
      {u"/User/DePage.asp", &runPortal<&portal::PortalSelf::DePage>},
  };
  return pages;
}

}  // namespace vaxor::web
