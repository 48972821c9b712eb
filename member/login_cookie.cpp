/*
 * Reads and writes the member cookie and keeps the member row's LoginToken hash in step with it.
 * memberOfCookie accepts a cookie only when its token matches the stored hash and the member is
 * not locked; forgetLogin clears the hash of that member, and renewLoginCookie reuses or replaces
 * the token after a profile change and writes the whole cookie again.
 */
#include "member/login_cookie.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/page/request.h"
#include "host/page/response.h"
#include "host/runtime.h"
#include "member/member_rows.h"
#include "member/myself.h"
#include "member/secrets.h"

namespace vaxor::member {
namespace {

constexpr std::u16string_view kCookie = u"ZORive";

void storeToken(db::Connection& conn, std::u16string_view userId, std::u16string_view hash) {
  // An empty hash is stored as SQL Null rather than as an empty string.
  conn.execute(u"Update [User] Set LoginToken = " +
               (hash.empty() ? std::u16string(u"Null") : db::sqlTextLiteral(hash)) +
               u" Where UserID = " + db::sqlIntegerText(Variant(userId)));
}

bool locked(const Variant& flag) {
  // A null or empty LockUser counts as unlocked; only a value that CBool reads as true locks.
  return !flag.isNull() && !flag.isEmpty() && rt::CBool(flag);
}

}  // namespace

void writeLoginCookie(MySelf& self, const LoginCookie& cookie) {
  ResponseCookie& out = self.response().cookie(kCookie);
  out.value.clear();
  out.keys.set(u"UserID", Variant(cookie.userId));
  out.keys.set(u"ukUserName", Variant(cookie.userName));
  out.keys.set(u"ukPassword", Variant(cookie.token));
  out.keys.set(u"ukLastTime", Variant(cookie.lastTime));
  out.expires = cookie.expires;
  out.httpOnly = true;
  out.sameSite = u"Lax";
  out.secure = self.secureRequest();
}

LoginCookie readLoginCookie(const Request& request) {
  return LoginCookie{request.cookie(kCookie, u"UserID"), request.cookie(kCookie, u"ukUserName"),
                     request.cookie(kCookie, u"ukPassword"), request.cookie(kCookie, u"ukLastTime"),
                     std::nullopt};
}

std::optional<SignedInMember> memberOfCookie(db::Connection& conn, const Request& request) {
  LoginCookie cookie = readLoginCookie(request);
  // A cookie without an id or a token is turned away before any query.
  if (cookie.userId.empty() || cookie.token.empty()) return std::nullopt;
  auto row = memberById(conn, cookie.userId);
  std::optional<SignedInMember> member;
  if (!row->eof() && loginTokenMatches(rt::text(row->field(u"LoginToken")), cookie.token) &&
      !locked(row->field(u"LockUser"))) {
    member = SignedInMember{rt::CStr(row->field(u"UserID")), rt::text(row->field(u"UserName"))};
  }
  row->close();
  return member;
}

void forgetLogin(MySelf& self) {
  if (auto member = memberOfCookie(self.connection(), self.request())) {
    storeToken(self.connection(), member->userId, u"");
  }
}

void renewLoginCookie(MySelf& self, std::u16string_view userId, bool passwordChanged) {
  db::Connection& conn = self.connection();
  LoginCookie cookie = readLoginCookie(self.request());
  auto row = memberById(conn, userId);
  if (row->eof()) {
    row->close();
    return;
  }
  // The token is kept only when the cookie names this same member and still matches its hash;
  // otherwise a new token is made even when the password did not change.
  bool stillValid = cookie.userId == userId &&
                    loginTokenMatches(rt::text(row->field(u"LoginToken")), cookie.token);
  // Id and name are taken from the row, not from the cookie, so a renamed member's cookie carries
  // the current name; readLoginCookie leaves expires empty, so the rewritten cookie lives as long
  // as the browser.
  cookie.userId = std::u16string(userId);
  cookie.userName = rt::text(row->field(u"UserName"));
  row->close();
  if (passwordChanged || !stillValid) {
    LoginToken token = newLoginToken();
    storeToken(conn, userId, token.storedHash);
    cookie.token = token.cookieValue;
  }
  writeLoginCookie(self, cookie);
}

}  // namespace vaxor::member
