/*
 * Drives one member::MySelf object through successive requests on a SiteFixture loaded with the
 * member and portal SQL, acting as the browser. newRequest carries the last response's cookies
 * into cookieJar_ and onto a fresh page. post fills the query and form, and run invokes a method
 * and gathers body, redirect and end. The clock and server set here are applied again to each new
 * page, and helpers write and read member rows directly.
 */
#include "tests/support/member_site.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/db/connection.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "member/secrets.h"

namespace vaxor::test {
namespace {

SiteOptions memberSiteOptions(http::FetchPolicy fetch) {
  SiteOptions options;
  options.connect = false;
  options.fetch = std::move(fetch);
  return options;
}

// Argon2id costs a noticeable moment: the few secrets of the tests are hashed once.
std::u16string storedSecret(std::u16string_view secret) {
  // Keyed by the plain secret; the static map lives for the whole process, so each distinct secret
  // is hashed once.
  static std::map<std::u16string, std::u16string> made;
  auto it = made.find(std::u16string(secret));
  if (it == made.end()) it = made.emplace(secret, member::hashSecret(secret)).first;
  return it->second;
}

}  // namespace

MemberSite::MemberSite(http::FetchPolicy fetch) : site_(memberSiteOptions(std::move(fetch))) {
  // Both scripts run before the first page, so their tables exist for every request.
  site_.sql(readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / "member.sql"));
  site_.sql(readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / "portal.sql"));
  // The connection string sits in the session, which every later page keeps.
  site_.page().session().set(u"StrCon", Variant(u"Driver=SQLite;Database=site.db"));
  newRequest();
}

void MemberSite::newRequest() {
  // self_ is null only before the first request. After that, the previous page's response cookies
  // are merged into the jar, with a cookie of a known name replacing the kept one, before the
  // object is released.
  if (self_) {
    for (const auto& [name, cookie] : site_.page().response().cookies()) {
      auto same = std::find_if(cookieJar_.begin(), cookieJar_.end(),
                               [&](const auto& kept) { return kept.first == name; });
      if (same == cookieJar_.end()) {
        cookieJar_.emplace_back(name, cookie);
      } else {
        same->second = cookie;
      }
    }
    self_.reset();
  }
  // The new page keeps the session; now_ is set again on it so a clock set earlier holds.
  site_.newPage(false);
  if (now_) site_.page().setNow(*now_);
  Request& q = request();
  q.serverVariables.set(u"REMOTE_ADDR", Variant(u"10.0.0.7"));
  q.serverVariables.set(u"SERVER_NAME", Variant(serverName_));
  q.serverVariables.set(u"SERVER_PORT", Variant(serverPort_));
  q.serverVariables.set(u"HTTPS", Variant(u"off"));
  // Every jarred cookie, with its value and keys, goes out on the new request.
  for (const auto& [name, cookie] : cookieJar_) {
    RequestCookie& sent = q.setCookie(name);
    sent.value = cookie.value;
    sent.keys = cookie.keys;
  }
  // The cast yields null if the created object is not a MySelf.
  self_ = std::dynamic_pointer_cast<member::MySelf>(site_.page().createObject(u"vaxor.MySelf"));
}

// Takes effect on the current page at once and, through now_, on every later one.
void MemberSite::setNow(std::u16string_view when) {
  now_ = rt::parseDate(when);
  site_.page().setNow(*now_);
}

void MemberSite::setServer(std::u16string_view name, std::u16string_view port) {
  serverName_ = name;
  serverPort_ = port;
  // Starts a new request so the new server variables are the ones sent.
  newRequest();
}

MemberAnswer MemberSite::run(std::u16string_view method) {
  MemberAnswer answer;
  try {
    self_->invoke(method, CallKind::Method, {});
  } catch (const PageEnded&) {
    answer.ended = true;
  }
  answer.body = site_.takeResponse();
  answer.redirect = page().response().redirectUrl();
  return answer;
}

MemberAnswer MemberSite::post(std::u16string_view method, std::u16string_view action,
                              const std::map<std::u16string, std::u16string>& form) {
  newRequest();
  request().query.set(u"action", Variant(action));
  for (const auto& [k, v] : form) request().form.set(k, Variant(v));
  return run(method);
}

int MemberSite::addMember(std::u16string_view name, std::u16string_view password,
                          std::u16string_view domain, std::u16string_view storedPassword,
                          std::u16string_view storedAnswer) {
  // An empty stored form means the plain secret is hashed; a given one is stored unchanged.
  std::u16string pw = storedPassword.empty() ? storedSecret(password) : std::u16string(storedPassword);
  std::u16string answer = storedAnswer.empty() ? storedSecret(u"myanswer1") : std::u16string(storedAnswer);
  // The domain defaults to the lowercased name plus "blog": "Ann" gives "annblog".
  std::u16string dom = domain.empty() ? rt::LCase(name) + u"blog" : std::u16string(domain);
  site_.sql(toUtf8(u"INSERT INTO [User] (UserName, Password, Question, Answer, UserDomain, Email, "
                   u"UserPage, LastLoginTime) VALUES (" +
                   db::sqlTextLiteral(name) + u", " + db::sqlTextLiteral(pw) +
                   u", 'myquestion', " + db::sqlTextLiteral(answer) + u", " +
                   db::sqlTextLiteral(dom) + u", 'm@example.com', '|新建页1§1', "
                   u"'2008-04-01 10:00:00')"));
  return static_cast<int>(rt::CLng(column(name, u"UserID")));
}

Variant MemberSite::column(std::u16string_view name, std::u16string_view column) {
  db::Recordset rs;
  rs.open(u"Select * From [User] Where UserName = " + db::sqlTextLiteral(name), site_.connection());
  // An unknown name gives an empty Variant instead of throwing.
  Variant value = rs.eof() ? Variant() : rs.field(column);
  rs.close();
  return value;
}

int64_t MemberSite::memberCount() {
  db::Recordset rs;
  rs.open(u"Select UserID From [User]", site_.connection());
  int64_t n = rs.recordCount();
  rs.close();
  return n;
}

std::map<std::u16string, std::u16string> MemberSite::goodRegistration() {
  return {{u"UserName", u"张三丰"},      {u"Sex", u"男"},
          {u"Email", u"zs@example.com"}, {u"Password", u"secret12"},
          {u"rePassword", u"secret12"},  {u"Question", u"我的小学名"},
          {u"Answer", u"武当山小学"},    {u"Code", u"2468"},
          {u"UserDomain", u"zhangsan"},  {u"RealName", u"张三"},
          {u"Tel", u"010-12345678"},     {u"Province", u"北京市"},
          {u"City", u"海淀区"},          {u"Area", u"区县"},
          {u"UserCode", u"110101"},      {u"Homepage", u"http://zs.example.com/"},
          {u"Birthday", u"1980-5-6"},    {u"QQ", u"12345"},
          {u"Msn", u"zs@example.com"},   {u"Address", u"北京市海淀区一号"},
          {u"PostCode", u"100080"}};
}

std::u16string MemberSite::code(std::u16string_view value) {
  // Returns the same value so a test can put it straight into a form's Code field.
  session().set(u"Code", Variant(value));
  return std::u16string(value);
}

// The message goes unchanged between the quotes of alert.
std::u16string refusal(std::u16string_view message) {
  return u"<script language='javascript'>alert('" + std::u16string(message) +
         u"');history.back(-1);</script>";
}

}  // namespace vaxor::test
