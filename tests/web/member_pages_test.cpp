// The member pages as the web host runs them: the sign-in glue before each page, the pages'
// table, and the verification picture.

#include <gd.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "member/secrets.h"
#include "tests/support/http_client.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"
#include "tests/support/web_site_fixture.h"
#include "web/member_pages.h"

namespace vaxor::test {
namespace {

// These site settings are passed to every member page run. Their connection string is what the
// session check expects to find in StrCon.
const web::MemberSite kSite{u"Driver=SQLite;Database=site.db"};

// Runs the member page whose path matches exactly. A PageEnded thrown by the page marks the answer
// as ended instead of failing the test, and whatever response was written becomes the body. An
// unknown path records a test failure and returns an empty answer.
MemberAnswer runPage(MemberSite& m, std::u16string_view path) {
  for (const auto& page : web::memberPages()) {
    if (page.path == path) {
      MemberAnswer answer;
      try {
        page.run(m.page(), kSite);
      } catch (const PageEnded&) {
        answer.ended = true;
      }
      answer.body = m.site().takeResponse();
      return answer;
    }
  }
  ADD_FAILURE() << "no member page " << u8(path);
  return {};
}

TEST(MemberPages, SessionFollowsTheLoginCookieOnEveryRequest) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  m.code();
  m.post(u"UserCheck", u"checkuser", {{u"UserName", u"lisi"}, {u"Password", u"secret12"}, {u"Code", u"2468"}});
  // StrCon is blanked here, so the check below shows that the page writes it again from kSite on
  // each request.
  m.session().set(u"StrCon", Variant(u""));

  m.newRequest();
  m.request().query.set(u"action", Variant(u"checklogin"));
  EXPECT_NE(runPage(m, u"/User/UserCheck.asp").body.find(u">lisi</a>"), std::u16string::npos);
  EXPECT_EQ(rt::text(m.session().get(u"StrCon")), u"Driver=SQLite;Database=site.db");
  EXPECT_EQ(rt::text(m.session().get(u"VBUserName")), u"lisi");

  // Locked since the last request: signed out at once, whatever the session said before.
  m.site().sql("UPDATE [User] SET LockUser=1");
  m.newRequest();
  m.request().query.set(u"action", Variant(u"checklogin"));
  // A signed-out visitor gets only the register and login links, and VBUserID is cleared.
  EXPECT_EQ(runPage(m, u"/User/UserCheck.asp").body,
            u"<a href=\"UserRegist.asp\">注册</a> | <a href=\"UserLogin.htm\">登陆</a>");
  EXPECT_EQ(rt::text(m.session().get(u"VBUserID")), u"");

  // A page that needs the member sends a visitor without one to the login page.
  m.newRequest();
  runPage(m, u"/User/UserModify.asp");
  EXPECT_EQ(m.page().response().redirectUrl(), u"UserLogin.htm");

  m.newRequest();
  EXPECT_EQ(runPage(m, u"/User/inc/Config.asp").body,
            u"document.write('Copyright &copy; 示例网站 会员中心');");
}

TEST(MemberPages, VerificationPictureShowsAFreshCodeWithNoise) {
  MemberSite m;
  std::set<std::u16string> codes;
  // Five pictures are made in a row, each on a new request. Each must leave a four-digit code in
  // the session and be a PNG that libgd can read.
  for (int i = 0; i < 5; ++i) {
    m.newRequest();
    std::string png = web::memberCodePicture(m.page());
    std::u16string code = rt::text(m.session().get(u"Code"));
    ASSERT_EQ(code.size(), 4u);
    for (char16_t c : code) EXPECT_TRUE(c >= u'0' && c <= u'9');
    codes.insert(code);
    // These are the eight bytes of the PNG signature.
    ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
    gdImagePtr image = gdImageCreateFromPngPtr(static_cast<int>(png.size()), png.data());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(gdImageSX(image), 64);
    EXPECT_EQ(gdImageSY(image), 22);
    std::set<int> colours;
    for (int y = 0; y < gdImageSY(image); ++y) {
      for (int x = 0; x < gdImageSX(image); ++x) colours.insert(gdImageGetTrueColorPixel(image, x, y));
    }
    // The picture has 64 by 22 = 1408 pixels, and more than 50 distinct pixel values must appear
    // among them.
    EXPECT_GT(colours.size(), 50u) << "dots, lines and digits in many colours";
    gdImageDestroy(image);
  }
  // Requiring only two different codes out of five leaves room for codes that repeat.
  EXPECT_GT(codes.size(), 1u);
}

// The value of a session key as the server keeps it, read from the site database.
std::string sessionValue(SiteFixture& site, const std::string& sessionCookie, std::string_view key) {
  // The session key is the cookie value: the text after the first '=' and up to any ';'. For
  // example, "vaxor_session=abc; HttpOnly" gives "abc".
  std::string id = sessionCookie.substr(sessionCookie.find('=') + 1);
  id = id.substr(0, id.find(';'));
  db::Connection& conn = site.connection();
  db::Recordset rs;
  // The key comes from the server's reply, so it goes into the SQL quoted by sqlTextLiteral.
  rs.open(u"SELECT Contents FROM WebSession WHERE SessionID=" + db::sqlTextLiteral(fromUtf8(id)), conn);
  // A missing row means no session is stored. The "[]" then makes the lookup return "".
  std::string contents = rs.eof() ? "[]" : u8(rt::text(rs.field(u"Contents")));
  rs.close();
  // Contents is a JSON array of entries; the first element of each is the key and the third is the
  // value.
  for (const auto& entry : nlohmann::json::parse(contents)) {
    if (entry[0] == key) return entry[2].get<std::string>();
  }
  return "";
}

TEST(MemberPages, ServedOverHttpWithThePictureAndTheLoginCookie) {
  WebSiteFixture web;
  // The member tables come from the project's SQL. One member, 张三, is added with the password
  // stored as hashSecret makes it.
  web.site().sql(readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / "member.sql"));
  web.site().sql(u8(u"INSERT INTO [User] (UserName, Password, Question, Answer, UserDomain, Email) "
                    u"VALUES ('张三', " + db::sqlTextLiteral(member::hashSecret(u"secret12")) +
                    u", 'q', 'a', 'zhangsan', 'z@example.com')"));

  // Each protocol is tried once: plainly, and as if behind an HTTPS proxy, which only the
  // X-Forwarded-Proto header shows. Each round starts a new session from the picture request.
  for (std::string proto : {"http", "https"}) {
    SCOPED_TRACE(proto);
    HttpReply picture = httpGet(web.port(), "/user/inc/code.asp?0.5");
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.header("Content-Type"), "image/png");
    EXPECT_EQ(picture.header("Cache-Control"), "no-store, no-cache");
    EXPECT_TRUE(picture.body.starts_with("\x89PNG\r\n\x1a\n"));
    std::string session = picture.header("Set-Cookie");
    // The picture gives the code only as pixels, so the code is read from the server's session
    // store.
    std::string code = sessionValue(web.site(), session, "Code");
    ASSERT_EQ(code.size(), 4u);

    // The login page's script sends the name as escape() makes it: "%u5F20%u4E09".
    std::string headers = "Cookie: " + session.substr(0, session.find(';')) + "\r\n" +
                          (proto == "https" ? "X-Forwarded-Proto: https\r\n" : "");
    HttpReply login = httpPost(web.port(), "/User/UserCheck.asp?action=checkuser",
                               "application/x-www-form-urlencoded",
                               "UserName=%u5F20%u4E09&Password=secret12&Code=" + code + "&cook=0",
                               headers);
    ASSERT_EQ(login.status, 200);
    EXPECT_TRUE(u8(decodeText(login.body, "gb2312")).starts_with("欢迎您")) << login.body;
    std::string cookie = login.header("Set-Cookie");
    // The cookie's user name is 张三 in code page 936, D5 C5 C8 FD, escaped; the password part
    // follows it.
    EXPECT_TRUE(cookie.starts_with("ZORive=UserID=1&ukUserName=%D5%C5%C8%FD&ukPassword=")) << cookie;
    EXPECT_NE(cookie.find("; HttpOnly; SameSite=Lax"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.ends_with("; Secure"), proto == "https") << cookie;
    EXPECT_EQ(sessionValue(web.site(), session, "Code"), "") << "a code serves one attempt";
  }
  // No page logged an error in either round.
  EXPECT_TRUE(web.errors().empty());
}

}  // namespace
}  // namespace vaxor::test
