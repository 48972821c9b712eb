// UserCheck and logout: whether a name or domain is free, the login status fragment, login and
// logout.

#include <algorithm>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "member/login_cookie.h"
#include "member/login_throttle.h"
#include "member/markup_escape.h"
#include "member/member_rows.h"
#include "member/myself.h"
#include "member/secrets.h"
#include "member/verification_code.h"

namespace vaxor::member {
namespace {

// Cookie lifetimes beyond this many days are cut to it: the date must stay a date.
constexpr double kLongestCookieDays = 3650;

// The name is trimmed before the lookup, so a trailing space typed by the member does not make a
// taken name look free; the answer is one of two fixed messages.
void checkUserName(MySelf& self) {
  std::u16string name = rt::Trim(self.request().formValue(u"checkname"));
  self.response().Write(memberNameExists(self.connection(), name) ? u"抱歉，用户名已经被使用！"
                                                                  : u"恭喜，用户名没有被使用！");
}

// Both the domain and the member's own name are trimmed and handed to domainTaken, and the answer
// is one of two fixed messages.
void checkUserDomain(MySelf& self) {
  std::u16string domain = rt::Trim(self.request().formValue(u"checkname"));
  std::u16string owner = rt::Trim(self.request().formValue(u"username"));
  self.response().Write(domainTaken(self.connection(), domain, owner) ? u"抱歉，域名已经被使用！"
                                                                      : u"恭喜，域名没有被使用！");
}

// Only values.UserName decides the fragment: empty gives the register and login links, anything
// else is escaped because it comes from stored member data.
void loginStatus(MySelf& self) {
  std::u16string name = rt::text(self.values.UserName);
  if (name.empty()) {
    self.response().Write(u"<a href=\"UserRegist.asp\">注册</a> | <a href=\"UserLogin.htm\">登陆</a>");
  } else {
    self.response().Write(u"欢迎您，<a href=\"UserModify.asp\">" + escapeMarkup(name) +
                          u"</a>&nbsp;|&nbsp;<a href=\"UserCheck.asp?action=loginout\">退出</a>");
  }
}

// The cookie's lifetime in days from the request value "cook", or 0 for a cookie that lives as
// long as the browser.
double cookieDays(const Request& request) {
  // A missing or non-numeric value, 0 or a negative number gives 0, and !(x > 0) also turns away
  // NaN; 30 stays 30, while 99999 is cut to 3650.
  auto days = rt::parseNumber(request.item(u"cook"));
  if (!days || !(*days > 0)) return 0;
  return std::min(*days, kLongestCookieDays);
}

void signIn(MySelf& self, db::Recordset& row, std::u16string_view name, std::u16string_view password,
            SecretCheck check) {
  db::Connection& conn = self.connection();
  Date now = self.now();
  std::u16string userId = rt::CStr(row.field(u"UserID"));
  LoginToken token = newLoginToken();

  LoginCookie cookie{userId, rt::text(row.field(u"UserName")), token.cookieValue,
                     rt::text(row.field(u"LastLoginTime")), std::nullopt};
  if (double days = cookieDays(self.request()); days > 0) {
    // A Date serial counts days, so adding `days` to it moves the expiry that many days on; cook=7
    // gives a week.
    cookie.expires = Date{rt::DatePart(now).serial + days};
  }
  // The browser gets token.cookieValue while the row keeps only token.storedHash, and every login
  // replaces that hash, so a cookie from an earlier login no longer matches.
  writeLoginCookie(self, cookie);

  std::u16string update = u"Update [User] Set LoginToken = " + db::sqlTextLiteral(token.storedHash);
  // When checkSecret reports RightButOld, the stored password is replaced by hashSecret of the
  // typed one in the same statement that stores the token.
  if (check == SecretCheck::RightButOld) {
    update += u", PassWord = " + db::sqlTextLiteral(hashSecret(password));
  }
  conn.execute(update + u" Where UserID = " + db::sqlIntegerText(Variant(userId)));
  // The login bookkeeping is matched by the trimmed typed name, while the token update is matched
  // by UserID.
  conn.execute(u"Update [User] Set LastLoginIP = " + db::sqlTextLiteral(self.getIP()) +
               u",LastLoginTime=" + db::sqlTextLiteral(rt::CStr(Variant(now))) +
               u",LoginTimes = LoginTimes + 1 Where UserName = " + db::sqlTextLiteral(name));
}

void login(MySelf& self) {
  Request& q = self.request();
  std::u16string name = rt::Trim(q.item(u"UserName"));
  self.values.UserName = Variant(name);
  std::u16string password = rt::Trim(q.item(u"Password"));

  std::u16string answer;
  // The verification code is taken first, so a wrong code neither reads the throttle nor checks
  // the password.
  if (!takeVerificationCode(self.session(), q.formValue(u"Code"))) {
    answer = u"验证码失效，请重刷新！";
  } else {
    LoginThrottle throttle(self.connection(), self.now(), name, throttleAddress(q));
    // While a wait is due the password is not checked at all, and nothing is recorded for the
    // attempt.
    if (int32_t wait = throttle.waitSeconds(); wait > 0) {
      answer = throttleMessage(wait);
    } else {
      auto row = memberByName(self.connection(), name);
      SecretCheck check = SecretCheck::Wrong;
      if (row->eof()) {
        // An unknown name still spends a secret check and falls into the same Wrong branch, so it
        // gets the same message and counts a failure like a wrong password.
        spendSecretCheck(password);
      } else {
        check = checkSecret(rt::text(row->field(u"Password")), password,
                            self.compatibilityDigest());
      }
      if (check == SecretCheck::Wrong) {
        throttle.recordFailure();
        answer = u"对不起，用户名或密码错误！";
      } else if (rt::CBool(row->field(u"LockUser").isNull() ? Variant(false)
                                                              : row->field(u"LockUser"))) {
        answer = u"对不起，用户已被锁定！";
      } else {
        throttle.recordSuccess();
        signIn(self, *row, name, password, check);
        answer = u"欢迎您，<a href='UserModify.asp'>" + escapeMarkup(name) +
                 u"</a>  <a href='/User'>个性主页</a> | <a href='UserCheck.asp?action=loginout'>退出</a>";
      }
      row->close();
    }
  }
  self.response().Write(answer);
}

}  // namespace

// The action picks one handler; an unknown action writes nothing, and the connection is closed in
// every case.
void MySelf::UserCheck() {
  OpenConn();
  std::u16string action = request().item(u"action");
  if (action == u"checkusername") {
    checkUserName(*this);
  } else if (action == u"checkuserdomain") {
    checkUserDomain(*this);
  } else if (action == u"checklogin") {
    loginStatus(*this);
  } else if (action == u"checkuser") {
    login(*this);
  } else if (action == u"loginout") {
    // After logging out the browser is sent back to the referer, else to the site path, else to
    // "/".
    logout();
    std::u16string back = getReferer();
    if (back.empty()) back = rt::text(values.SitePath);
    response().Redirect(back.empty() ? u"/" : back);
  }
  CloseConn();
}

void MySelf::logout() {
  OpenConn();
  // Only the token of the member whom the request's cookie proves is cleared; the response cookie
  // is then written with every key empty, and the session and page values are blanked, so the rest
  // of this request sees no member either.
  forgetLogin(*this);
  LoginCookie empty;
  writeLoginCookie(*this, empty);
  if (context_ && context_->session) {
    context_->session->set(u"VBUserID", Variant(u""));
    context_->session->set(u"VBUserName", Variant(u""));
  }
  values.UserID = Variant(u"");
  values.UserName = Variant(u"");
}

}  // namespace vaxor::member
