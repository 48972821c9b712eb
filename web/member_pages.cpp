/*
 * Backs the /User/ member pages. Each table entry either signs the request in from its login
 * cookie and runs one vaxor.MySelf operation, or writes the footer script. Every database read
 * opens its own connection through openSite.
 */
#include "web/member_pages.h"

#include <sodium.h>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "member/login_cookie.h"
#include "member/markup_escape.h"
#include "member/myself.h"
#include "member/verification_code.h"

namespace vaxor::web {
namespace {

std::shared_ptr<db::Connection> openSite(ScriptingContext& context, const MemberSite& site) {
  auto conn = std::make_shared<db::Connection>();
  conn->setSiteFolder(context.siteFolder);
  if (context.clock) conn->setClock(context.clock);
  conn->open(site.connectionString);
  return conn;
}

// Creates the page's vaxor.MySelf (started with the context) and runs one of its operations.
template <void (member::MySelf::*Operation)()>
void runMember(LocalPage& page, const MemberSite& site) {
  // This runs before the object exists, so StrCon and the member values are already in the session
  // when the operation runs.
  signInFromCookie(page.context(), site);
  auto self = std::dynamic_pointer_cast<member::MySelf>(page.createObject(u"vaxor.MySelf"));
  ((*self).*Operation)();
}

// The foot line that the member pages include as a script.
void footerScript(LocalPage& page, const MemberSite& site) {
  std::u16string name;
  // Any script error while reading the database leaves the name empty, and the footer still goes
  // out without it.
  try {
    auto conn = openSite(page.context(), site);
    db::Recordset rs;
    rs.open(u"select SiteName from Config", *conn);
    if (!rs.eof()) name = rt::text(rs.field(u"SiteName"));
    rs.close();
  } catch (const ScriptError&) {
  }
  // The name is escaped for markup first and then for the script string, because document.write
  // turns the string back into markup.
  page.response().Write(u"document.write('Copyright &copy; " +
                          member::escapeScriptString(member::escapeMarkup(name)) +
                          u" 会员中心');");
}

}  // namespace

void signInFromCookie(ScriptingContext& context, const MemberSite& site) {
  Session& session = *context.session;
  session.set(u"StrCon", Variant(site.connectionString));
  std::optional<member::SignedInMember> member;
  // The database is opened only when the cookie carries a token. Without one, or when no member
  // matches, both values are set to empty, so each request sets them anew.
  if (!member::readLoginCookie(*context.request).token.empty()) {
    auto conn = openSite(context, site);
    member = member::memberOfCookie(*conn, *context.request);
    conn->close();
  }
  session.set(u"VBUserID", Variant(member ? member->userId : std::u16string()));
  session.set(u"VBUserName", Variant(member ? member->userName : std::u16string()));
}

const std::vector<MemberPage>& memberPages() {
  // As a function-local static it is built once, even with several threads calling. The paths are
  // literals, so the views stay valid.
  static const std::vector<MemberPage> pages = {
      {u"/User/UserRegist.asp", &runMember<&member::MySelf::UserReg>},
      {u"/User/UserCheck.asp", &runMember<&member::MySelf::UserCheck>},
      {u"/User/UserModify.asp", &runMember<&member::MySelf::UserMod>},
      {u"/User/inc/Config.asp", &footerScript},
  };
  return pages;
}

std::string memberCodePicture(LocalPage& page) {
  // The code goes into the session first, and the picture is then drawn with a fresh random number
  // from libsodium.
  std::u16string code = member::newVerificationCode(page.session());
  return member::verificationCodePicture(code, randombytes_random());
}

}  // namespace vaxor::web
