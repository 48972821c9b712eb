// The member pages as the web host runs them: the sign-in glue before each page, the pages'
// table, and the verification picture.

#include <gd.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/support/member_site.h"
#include "tests/support/text.h"
#include "web/member_pages.h"

namespace vaxor::test {
namespace {

const web::MemberSite kSite{u"Driver=SQLite;Database=site.db"};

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
  for (int i = 0; i < 5; ++i) {
    m.newRequest();
    std::string png = web::memberCodePicture(m.page());
    std::u16string code = rt::text(m.session().get(u"Code"));
    ASSERT_EQ(code.size(), 4u);
    for (char16_t c : code) EXPECT_TRUE(c >= u'0' && c <= u'9');
    codes.insert(code);
    ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
    gdImagePtr image = gdImageCreateFromPngPtr(static_cast<int>(png.size()), png.data());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(gdImageSX(image), 64);
    EXPECT_EQ(gdImageSY(image), 22);
    std::set<int> colours;
    for (int y = 0; y < gdImageSY(image); ++y) {
      for (int x = 0; x < gdImageSX(image); ++x) colours.insert(gdImageGetTrueColorPixel(image, x, y));
    }
    EXPECT_GT(colours.size(), 50u) << "dots, lines and digits in many colours";
    gdImageDestroy(image);
  }
  EXPECT_GT(codes.size(), 1u);
}

}  // namespace
}  // namespace vaxor::test
