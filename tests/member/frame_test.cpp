// The frame of vaxor.MySelf: the connection, the visitor's address, the remembered return
// address, the site address and the cookie helpers.

#include <gtest/gtest.h>

#include "host/db/connection.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

// OpenConn fills values with the site path and address, and with the member ID and name taken from
// the session keys VBUserID and VBUserName.
TEST(MemberFrame, OpenConnReadsConfigAndSignedInMember) {
  MemberSite m;
  m.session().set(u"VBUserID", Variant(u"7"));
  m.session().set(u"VBUserName", Variant(u"张三"));
  m.newRequest();
  m.self().OpenConn();
  EXPECT_EQ(rt::text(m.self().values.SitePath), u"/");
  EXPECT_EQ(rt::text(m.self().values.SiteUrl), u"http://www.example.com/");
  EXPECT_EQ(rt::text(m.self().values.UserID), u"7");
  EXPECT_EQ(rt::text(m.self().values.UserName), u"张三");
  Variant first = m.self().connObject;
  m.self().OpenConn();  // a second call keeps the open connection
  EXPECT_EQ(m.self().connObject.asObject<Dispatch>(), first.asObject<Dispatch>());
  m.self().CloseConn();
  // Closing a connection that is already closed raises.
  EXPECT_THROW(m.self().CloseConn(), ScriptError);
}

// Both failures end the page with a message instead of raising: first a database file that does
// not exist, then a database whose Config table has no row.
TEST(MemberFrame, OpenConnEndsThePageOnAMissingDatabaseOrConfigRow) {
  MemberSite m;
  m.session().set(u"StrCon", Variant(u"Driver=SQLite;Database=missing.db"));
  m.newRequest();
  MemberAnswer answer = m.run(u"UserCheck");
  EXPECT_TRUE(answer.ended);
  EXPECT_EQ(answer.body,
            u"<font size='2' color='red'>Error On DataBase Connect,Please Check It!</font>");

  m.session().set(u"StrCon", Variant(u"Driver=SQLite;Database=site.db"));
  // Emptying Config checks the second refusal on a connection that otherwise opens.
  m.site().sql("DELETE FROM Config");
  m.newRequest();
  answer = m.run(u"UserCheck");
  EXPECT_TRUE(answer.ended);
  EXPECT_EQ(answer.body, u"系统错误，无网站配置数据！");
}

TEST(MemberFrame, VisitorAddress) {
  struct Case {
    std::u16string forwarded, expected;
  } cases[] = {
      {u"", u"10.0.0.7"},
      {u"unknown", u"10.0.0.7"},
      {u"203.0.113.5, 10.1.1.1", u"203.0.113.5"},
      {u"203.0.113.6;10.1.1.1", u"203.0.113.6"},
      {std::u16string(40, u'9'), std::u16string(30, u'9')},
      {u"x'; DROP TABLE [User];--", u"x'"},
  };
  MemberSite m;
  for (const Case& c : cases) {
    m.newRequest();
    m.request().serverVariables.set(u"HTTP_X_FORWARDED_FOR", Variant(c.forwarded));
    EXPECT_EQ(m.self().getIP(), c.expected) << u8(c.forwarded);
  }
}

TEST(MemberFrame, RemembersOnlyReferringPagesOfThisSiteOutsideTheProfile) {
  MemberSite m;
  // Each call starts a new request, but the remembered address survives between them, so a refused
  // referer returns the one remembered before.
  auto refer = [&](std::u16string_view referer) {
    m.newRequest();
    m.request().serverVariables.set(u"HTTP_REFERER", Variant(referer));
    return m.self().getReferer();
  };
  EXPECT_EQ(refer(u"http://www.example.com/news/1.html"), u"http://www.example.com/news/1.html");
  // A page under /User/ is not remembered; the news page stays.
  EXPECT_EQ(refer(u"http://www.example.com/User/UserModify.asp"),
            u"http://www.example.com/news/1.html");
  // The host matches without case and an explicit :80 is accepted, so this page replaces the
  // remembered one.
  EXPECT_EQ(refer(u"http://WWW.Example.com:80/index.html"), u"http://WWW.Example.com:80/index.html");
  for (std::u16string_view foreign :
       {u"http://evil.example/", u"http://www.example.com@evil.example/",
        u"http://www.example.com:8080/", u"https://www.example.com/", u"//evil.example/",
        u"javascript:alert(1)", u"http://www.example.com/\r\nSet-Cookie: x=1", u""}) {
    // Other hosts, a user-info prefix, another port or scheme, scheme-relative and script
    // addresses, an embedded line break and an empty referer all leave the remembered page in
    // place.
    EXPECT_EQ(refer(foreign), u"http://WWW.Example.com:80/index.html") << u8(foreign);
  }
}

// HTTPS is compared without case; port 80 is left out under http, while 8080 is written out, and
// so is 443 under https.
TEST(MemberFrame, SiteAddress) {
  struct Case {
    std::u16string https, port, expected;
  } cases[] = {{u"off", u"80", u"http://www.example.com"},
               {u"OFF", u"8080", u"http://www.example.com:8080"},
               {u"on", u"443", u"https://www.example.com:443"}};
  MemberSite m;
  for (const Case& c : cases) {
    m.newRequest();
    m.request().serverVariables.set(u"HTTPS", Variant(c.https));
    m.request().serverVariables.set(u"SERVER_PORT", Variant(c.port));
    EXPECT_EQ(rt::text(m.self().invoke(u"getUrl", CallKind::Method, {})), c.expected);
  }
}

// rCook returns a plain cookie's value, joins a keyed cookie's keys as name=value pairs separated
// by &, and gives an empty string for an unknown name.
TEST(MemberFrame, CookieHelpers) {
  MemberSite m;
  m.request().setCookie(u"JXUserPage").value = std::u16string(u"3");
  RequestCookie& keyed = m.request().setCookie(u"ZORive");
  keyed.keys.set(u"UserID", Variant(u"5"));
  keyed.keys.set(u"ukUserName", Variant(u"li"));
  std::vector<Variant> name{Variant(u"JXUserPage")};
  EXPECT_EQ(rt::text(m.self().invoke(u"rCook", CallKind::Method, name)), u"3");
  std::vector<Variant> keyedName{Variant(u"ZORive")};
  EXPECT_EQ(rt::text(m.self().invoke(u"rCook", CallKind::Method, keyedName)),
            u"UserID=5&ukUserName=li");
  std::vector<Variant> missing{Variant(u"none")};
  EXPECT_EQ(rt::text(m.self().invoke(u"rCook", CallKind::Method, missing)), u"");

  // wCook writes the integer 4 as text, sets no expiry and returns an empty value; dCook then
  // empties the cookie's value.
  std::vector<Variant> write{Variant(u"JXUserPage"), Variant(4)};
  EXPECT_TRUE(m.self().invoke(u"wCook", CallKind::Method, write).isEmpty());
  EXPECT_EQ(m.page().response().cookie(u"JXUserPage").value, u"4");
  EXPECT_FALSE(m.page().response().cookie(u"JXUserPage").expires);
  std::vector<Variant> erase{Variant(u"JXUserPage")};
  m.self().invoke(u"dCook", CallKind::Method, erase);
  EXPECT_EQ(m.page().response().cookie(u"JXUserPage").value, u"");
}

}  // namespace
}  // namespace vaxor::test
