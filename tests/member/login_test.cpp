// UserCheck: free names and domains, the login status, login with its limits, and logout.

#include <gtest/gtest.h>

#include "member/login_cookie.h"
#include "member/secrets.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

// The welcome after a successful login as lisi; unlike the checklogin status it uses single quotes
// and adds a link to /User.
constexpr std::u16string_view kWelcome =
    u"欢迎您，<a href='UserModify.asp'>lisi</a>  <a href='/User'>个性主页</a> | "
    u"<a href='UserCheck.asp?action=loginout'>退出</a>";

// Issues a fresh session code, then posts a checkuser login that types 2468; the name and password
// overwrite entries in `more`, but emplace leaves a Code already in `more` as it is.
MemberAnswer login(MemberSite& m, std::u16string_view name, std::u16string_view password,
                   std::map<std::u16string, std::u16string> more = {}) {
  m.code();
  more[u"UserName"] = std::u16string(name);
  more[u"Password"] = std::u16string(password);
  more.emplace(u"Code", u"2468");
  return m.post(u"UserCheck", u"checkuser", more);
}

// Searches the current response's cookies by name and returns null when no member cookie was
// written, so tests can tell a refusal from an emptied cookie.
const ResponseCookie* memberCookie(MemberSite& m) {
  for (const auto& [name, cookie] : m.page().response().cookies()) {
    if (name == u"ZORive") return &cookie;
  }
  return nullptr;
}

// Name checks trim and ignore case, so " LiSi " counts as taken, and a quoted SQL fragment is a
// plain name that nobody has; a domain is free to its own member (lisiblog for lisi) but taken for
// anyone else.
TEST(MemberLogin, FreeNamesAndDomains) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12", u"lisiblog");
  struct Case {
    std::u16string action, checkname, username, expected;
  } cases[] = {
      {u"checkusername", u" LiSi ", u"", u"抱歉，用户名已经被使用！"},
      {u"checkusername", u"wangwu", u"", u"恭喜，用户名没有被使用！"},
      {u"checkusername", u"lisi' OR '1'='1", u"", u"恭喜，用户名没有被使用！"},
      {u"checkuserdomain", u"LisiBlog", u"", u"抱歉，域名已经被使用！"},
      {u"checkuserdomain", u"lisiblog", u"lisi", u"恭喜，域名没有被使用！"},
      {u"checkuserdomain", u"lisiblog", u"wangwu", u"抱歉，域名已经被使用！"},
      {u"checkuserdomain", u"freeblog", u"", u"恭喜，域名没有被使用！"},
  };
  for (const Case& c : cases) {
    MemberAnswer a = m.post(u"UserCheck", c.action, {{u"checkname", c.checkname}, {u"username", c.username}});
    EXPECT_EQ(a.body, c.expected) << u8(c.action) << " " << u8(c.checkname);
  }
}

// Without a session name the fragment links registration and login; with one it greets the member,
// escaping the angle brackets.
TEST(MemberLogin, StatusBeforeAndAfterSignIn) {
  MemberSite m;
  EXPECT_EQ(m.post(u"UserCheck", u"checklogin", {}).body,
            u"<a href=\"UserRegist.asp\">注册</a> | <a href=\"UserLogin.htm\">登陆</a>");
  m.session().set(u"VBUserName", Variant(u"李<四>"));
  EXPECT_EQ(m.post(u"UserCheck", u"checklogin", {}).body,
            u"欢迎您，<a href=\"UserModify.asp\">李&lt;四&gt;</a>&nbsp;|&nbsp;<a "
            u"href=\"UserCheck.asp?action=loginout\">退出</a>");
}

TEST(MemberLogin, SuccessWritesCookieRowAndSpendsTheCode) {
  MemberSite m;
  int id = m.addMember(u"lisi", u"secret12");
  // Spaces around both name and password are trimmed, and cook set to 30 asks for a lasting
  // cookie.
  MemberAnswer a = login(m, u" lisi ", u"secret12 ", {{u"cook", u"30"}});
  EXPECT_EQ(a.body, kWelcome);
  EXPECT_FALSE(a.ended);
  const ResponseCookie* cookie = memberCookie(m);
  ASSERT_NE(cookie, nullptr);
  EXPECT_EQ(rt::text(cookie->keys.get(u"UserID")), rt::CStr(Variant(id)));
  EXPECT_EQ(rt::text(cookie->keys.get(u"ukUserName")), u"lisi");
  // ukLastTime carries the member's previous login time, not the time of this login.
  EXPECT_EQ(rt::text(cookie->keys.get(u"ukLastTime")), u"2008-4-1 10:00:00");
  std::u16string token = rt::text(cookie->keys.get(u"ukPassword"));
  EXPECT_EQ(token.size(), 64u);
  ASSERT_TRUE(cookie->expires);
  // Thirty days after the page's clock.
  EXPECT_EQ(rt::CStr(Variant(*cookie->expires)), u"2008-6-2");
  EXPECT_TRUE(cookie->httpOnly);
  EXPECT_EQ(cookie->sameSite, u"Lax");
  // Not secure, since the request is not HTTPS.
  EXPECT_FALSE(cookie->secure);

  EXPECT_EQ(rt::CLng(m.column(u"lisi", u"LoginTimes")), 1);
  EXPECT_EQ(rt::text(m.column(u"lisi", u"LastLoginIP")), u"10.0.0.7");
  EXPECT_EQ(rt::CStr(m.column(u"lisi", u"LastLoginTime")), u"2008-5-3 7:04:09");
  // The table keeps only a hash of the cookie token, computed by loginTokenHash.
  EXPECT_EQ(rt::text(m.column(u"lisi", u"LoginToken")), member::loginTokenHash(token));
  // The successful login spends the code.
  EXPECT_EQ(rt::text(m.session().get(u"Code")), u"");

  // The same code a second time, and a login without "cook".
  m.newRequest();
  m.request().query.set(u"action", Variant(u"checkuser"));
  for (auto [k, v] : {std::pair{u"UserName", u"lisi"}, {u"Password", u"secret12"}, {u"Code", u"2468"}}) {
    m.request().form.set(k, Variant(v));
  }
  // The session code was spent, so the same typed code is refused.
  EXPECT_EQ(m.run(u"UserCheck").body, u"验证码失效，请重刷新！");
  login(m, u"lisi", u"secret12");
  ASSERT_NE(memberCookie(m), nullptr);
  // Without cook the cookie has no expiry.
  EXPECT_FALSE(memberCookie(m)->expires);
  EXPECT_EQ(rt::CLng(m.column(u"lisi", u"LoginTimes")), 2);
  // This cookie carries the time that the first login stored.
  EXPECT_EQ(rt::text(memberCookie(m)->keys.get(u"ukLastTime")), u"2008-5-3 7:04:09");

  // Under HTTPS the cookie keeps to secure connections.
  m.code();
  m.newRequest();
  m.request().serverVariables.set(u"HTTPS", Variant(u"on"));
  m.request().query.set(u"action", Variant(u"checkuser"));
  for (auto [k, v] : {std::pair{u"UserName", u"lisi"}, {u"Password", u"secret12"}, {u"Code", u"2468"}}) {
    m.request().form.set(k, Variant(v));
  }
  m.run(u"UserCheck");
  ASSERT_NE(memberCookie(m), nullptr);
  EXPECT_TRUE(memberCookie(m)->secure);
}

// Every refusal writes no member cookie and empties the session code; an empty session code
// refuses even an empty typed code, and a quoted SQL name and password are only a wrong login.
TEST(MemberLogin, Refusals) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  m.addMember(u"locked", u"secret12");
  m.site().sql("UPDATE [User] SET LockUser=1 WHERE UserName='locked'");
  struct Case {
    std::u16string sessionCode, typedCode, name, password, expected;
  } cases[] = {
      {u"2468", u"1357", u"lisi", u"wrong1", u"验证码失效，请重刷新！"},
      {u"", u"", u"lisi", u"secret12", u"验证码失效，请重刷新！"},
      {u"2468", u"2468", u"lisi", u"wrong1", u"对不起，用户名或密码错误！"},
      {u"2468", u"2468", u"nobody", u"secret12", u"对不起，用户名或密码错误！"},
      {u"2468", u"2468", u"lisi' OR '1'='1", u"x' OR '1'='1", u"对不起，用户名或密码错误！"},
      {u"2468", u"2468", u"locked", u"secret12", u"对不起，用户已被锁定！"},
  };
  for (const Case& c : cases) {
    m.newRequest();
    m.session().set(u"Code", Variant(c.sessionCode));
    m.request().query.set(u"action", Variant(u"checkuser"));
    m.request().form.set(u"Code", Variant(c.typedCode));
    m.request().form.set(u"UserName", Variant(c.name));
    m.request().form.set(u"Password", Variant(c.password));
    EXPECT_EQ(m.run(u"UserCheck").body, c.expected) << u8(c.name) << " " << u8(c.typedCode);
    EXPECT_EQ(memberCookie(m), nullptr) << u8(c.name);
    EXPECT_EQ(rt::text(m.session().get(u"Code")), u"") << "a code serves one attempt";
  }
  // The locked member's refused login is not counted.
  EXPECT_EQ(rt::CLng(m.column(u"locked", u"LoginTimes")), 0);
}

// Older rows hold 16-hex-digit digests. A wrong password leaves the digest untouched; the right
// one logs in and replaces it with an argon2id hash, and a later login keeps that hash as it is.
// Upper-case hex digits are accepted too.
TEST(MemberLogin, LegacyDigestsLogInAndAreReplaced) {
  MemberSite m;
  // Sixteen-digit digests of the code-page bytes, as older member tables hold them.
  struct Legacy {
    std::u16string name, password, digest;
  } members[] = {{u"oldone", u"secret1", u"5946838200f7e285"},
                 {u"老会员", u"中文", u"75e8e1972e9f5fcd"},
                 {u"UPPER", u"secret1", u"59F3B65327DB8027"}};
  for (const Legacy& l : members) m.addMember(l.name, l.password, {}, l.digest);
  for (const Legacy& l : members) {
    EXPECT_EQ(login(m, l.name, u"wrong99").body, u"对不起，用户名或密码错误！");
    EXPECT_EQ(rt::text(m.column(l.name, u"Password")), l.digest);
    EXPECT_NE(login(m, l.name, l.password).body.find(u"欢迎您"), std::u16string::npos) << u8(l.name);
    std::u16string stored = rt::text(m.column(l.name, u"Password"));
    EXPECT_TRUE(stored.starts_with(u"$argon2id$v=19$m=19456,t=2,p=1$")) << u8(stored);
    EXPECT_NE(login(m, l.name, l.password).body.find(u"欢迎您"), std::u16string::npos);
    EXPECT_EQ(rt::text(m.column(l.name, u"Password")), stored);
  }
}

TEST(MemberLogin, FailuresMakeTheAccountWaitForAWhileOnly) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  // LISI counts against lisi, so changing the case of a name does not spread failures over several
  // accounts.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login(m, u"LISI", u"wrong99").body, u"对不起，用户名或密码错误！");
  // The fourth attempt waits a second, even with the right password; nothing is counted for it.
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, u"对不起，密码错误次数过多，请1秒后再试！");
  // One second later a failure gets the normal answer, and the next wait is two seconds.
  m.setNow(u"2008-05-03 07:04:10");
  EXPECT_EQ(login(m, u"lisi", u"wrong99").body, u"对不起，用户名或密码错误！");
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, u"对不起，密码错误次数过多，请2秒后再试！");
  // Two seconds after that the login succeeds.
  m.setNow(u"2008-05-03 07:04:12");
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, kWelcome);
  // A success clears the account's count.
  EXPECT_EQ(login(m, u"lisi", u"wrong99").body, u"对不起，用户名或密码错误！");
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, kWelcome);

  // A full hour of failures: refused until the hour that began with the first one is over.
  m.site().sql("INSERT INTO LoginThrottle VALUES ('user:lisi', 100, '2008-05-03 06:30:00', "
               "'2008-05-03 07:04:00')");
  // The first failure in the row is at 06:30:00, so its hour ends at 07:30:00; the clock stands at
  // 07:04:12, which is 1548 seconds short of that.
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, u"对不起，密码错误次数过多，请1548秒后再试！");
  m.setNow(u"2008-05-03 07:30:00");
  // At the end of that hour the wait is over.
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, kWelcome);
}

// Ten failures from one address, each under a different name, hold back a correct login to another
// account from that address.
TEST(MemberLogin, FailuresFromOneAddressAcrossAccountsWaitToo) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  for (int i = 0; i < 10; ++i) {
    login(m, u"guess" + rt::CStr(Variant(i)), u"wrong99");
  }
  EXPECT_EQ(login(m, u"lisi", u"secret12").body, u"对不起，密码错误次数过多，请1秒后再试！");
  // Another address is not held back.
  m.newRequest();
  m.request().serverVariables.set(u"REMOTE_ADDR", Variant(u"10.0.0.8"));
  m.request().query.set(u"action", Variant(u"checkuser"));
  for (auto [k, v] : {std::pair{u"UserName", u"lisi"}, {u"Password", u"secret12"}, {u"Code", u"2468"}}) {
    m.request().form.set(k, Variant(v));
  }
  // This request does not go through login(), so it sets the session code itself.
  m.session().set(u"Code", Variant(u"2468"));
  EXPECT_EQ(m.run(u"UserCheck").body, kWelcome);
}

// getReferer on a news page remembers it; the logout request then comes from the profile page,
// which is not remembered, so the redirect goes back to the news page.
TEST(MemberLogin, LogoutEmptiesTheCookieAndGoesBack) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  login(m, u"lisi", u"secret12");
  m.session().set(u"VBUserID", Variant(u"1"));
  m.session().set(u"VBUserName", Variant(u"lisi"));
  m.newRequest();
  // The cookie from the login comes with the new request and signs the member in.
  ASSERT_TRUE(member::memberOfCookie(m.site().connection(), m.request()));

  m.request().serverVariables.set(u"HTTP_REFERER", Variant(u"http://www.example.com/news/"));
  m.self().getReferer();
  m.newRequest();
  m.request().serverVariables.set(u"HTTP_REFERER",
                                  Variant(u"http://www.example.com/User/UserModify.asp"));
  m.request().query.set(u"action", Variant(u"loginout"));
  MemberAnswer a = m.run(u"UserCheck");
  EXPECT_EQ(a.redirect, u"http://www.example.com/news/");
  const ResponseCookie* cookie = memberCookie(m);
  ASSERT_NE(cookie, nullptr);
  for (auto key : {u"UserID", u"ukUserName", u"ukPassword", u"ukLastTime"}) {
    EXPECT_EQ(rt::text(cookie->keys.get(key)), u"") << u8(key);
  }
  // Logout clears the stored token and empties the session names.
  EXPECT_TRUE(m.column(u"lisi", u"LoginToken").isNull());
  EXPECT_EQ(rt::text(m.session().get(u"VBUserName")), u"");
  EXPECT_EQ(rt::text(m.session().get(u"VBUserID")), u"");

  // Without a remembered page the way leads to the site.
  MemberSite fresh;
  // A fresh site has no remembered page, so logout redirects to /.
  EXPECT_EQ(fresh.post(u"UserCheck", u"loginout", {}).redirect, u"/");
}

TEST(MemberLogin, CookieSignsInOnlyWithTheCurrentTokenOfAnUnlockedMember) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  login(m, u"lisi", u"secret12");
  // Keeps a copy of the issued cookie so its keys can be restored below.
  const ResponseCookie cookie = *memberCookie(m);
  m.newRequest();
  auto signedIn = member::memberOfCookie(m.site().connection(), m.request());
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->userName, u"lisi");

  // A token of 64 zeros, the right length but not the one issued, is refused.
  m.request().setCookie(u"ZORive").keys.set(u"ukPassword", Variant(std::u16string(64, u'0')));
  EXPECT_FALSE(member::memberOfCookie(m.site().connection(), m.request()));
  m.request().setCookie(u"ZORive").keys.set(u"ukPassword", cookie.keys.get(u"ukPassword"));
  // A UserID with SQL in it is refused even with the right token.
  m.request().setCookie(u"ZORive").keys.set(u"UserID", Variant(u"1 OR 1=1"));
  EXPECT_FALSE(member::memberOfCookie(m.site().connection(), m.request()));
  m.request().setCookie(u"ZORive").keys.set(u"UserID", cookie.keys.get(u"UserID"));
  // Locking every member makes the otherwise valid cookie fail.
  m.site().sql("UPDATE [User] SET LockUser=1");
  EXPECT_FALSE(member::memberOfCookie(m.site().connection(), m.request()));
}

}  // namespace
}  // namespace vaxor::test
