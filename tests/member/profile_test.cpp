// UserMod: the profile form, storing a profile, and the password recovery.

#include <gtest/gtest.h>

#include "member/login_cookie.h"
#include "member/secrets.h"
#include "tests/support/html_balance.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using Form = std::map<std::u16string, std::u16string>;

// The exact success script of a profile save. SavingKeepsWhatWasLeftAlone looks for it anywhere in
// the body with find, rather than comparing the whole body.
constexpr std::u16string_view kSaved =
    u"<script language='javascript'>alert('恭喜您，修改成功！');location.href='UserModify.asp';</script>";

// Recovery refusals end history.back(-1) without a semicolon, like the inline recovery case with a
// quote in it. The tests compare with ends_with, so a single extra character makes them fail.
std::u16string recoveryRefusal(std::u16string_view message) {
  return u"<script language='javascript'>alert('" + std::u16string(message) +
         u"');history.back(-1)</script>";
}

// A signed-in member "lisi" (password secret12, answer myanswer1) with a login cookie.
struct SignedIn {
  // The simulated site. Its session, last page and database are shared by every step of a test.
  MemberSite m;
  int id;
  // The ukPassword key of the login cookie, read right after sign-in. It is kept so a later save
  // can be checked to keep or replace it.
  std::u16string token;

  // Order matters here. The code step comes before the checkuser post that sends Code 2468, and
  // the cookie is read straight after that post, while page() still holds its response.
  SignedIn() {
    id = m.addMember(u"lisi", u"secret12", u"lisiblog");
    m.code();
    m.post(u"UserCheck", u"checkuser", {{u"UserName", u"lisi"}, {u"Password", u"secret12"}, {u"Code", u"2468"}});
    token = cookieToken();
    // VBUserID holds the id as text (CStr). The tests later set it to an empty string to act as
    // signed out.
    m.session().set(u"VBUserID", Variant(rt::CStr(Variant(id))));
    m.session().set(u"VBUserName", Variant(u"lisi"));
  }

  // Scans the cookies of the last response only. It returns an empty string when that response
  // wrote no ZORive cookie, so call it right after a post that writes one.
  std::u16string cookieToken() {
    for (const auto& [name, cookie] : m.page().response().cookies()) {
      if (name == u"ZORive") return rt::text(cookie.keys.get(u"ukPassword"));
    }
    return u"";
  }

  // Starts from a complete form that keeps the stored password (OldPass secret12). NewPass and
  // Answer are empty, so a plain save changes neither secret.
  MemberAnswer save(const Form& changes) {
    Form form{{u"UserName", u"lisi"},     {u"OldPass", u"secret12"},   {u"NewPass", u""},
              {u"Email", u"li@example.com"}, {u"Sex", u"女"},          {u"Question", u"myquestion"},
              {u"OldAnswer", u""},        {u"Answer", u""},            {u"UserDomain", u"lisiblog"},
              {u"Tel", u""},              {u"Province", u"请选择省份"}, {u"City", u"城市"}};
    // Changes overwrite defaults or add keys that are not in them. For example, reNewPass is added
    // this way.
    for (const auto& [k, v] : changes) form[k] = v;
    return m.post(u"UserMod", u"saveuser", form);
  }
};

TEST(MemberProfile, FormShowsTheStoredValuesEscapedAndNoSecret) {
  SignedIn s;
  // RealName holds markup that would break out of an attribute. Area holds "province,city" for the
  // form to split. Address is already escaped, to check that it is not escaped twice.
  s.m.site().sql("UPDATE [User] SET RealName='\"><script>alert(1)</script>', Area='广东省,深圳市', "
                 "Address='a&lt;b&gt; &amp; c', Sex='女', HomePage='http://li.example.com/'");
  std::u16string page = s.m.post(u"UserMod", u"", {}).body;
  for (std::u16string_view piece :
       {u"<title>会员资料修改</title>", u"<input type=\"hidden\" name=\"UserName\" value=\"lisi\">",
        u"<ul>会员资料修改（lisi）<font color=\"red\">*</font>修改必填项</ul>",
        u"value=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"", u"value=\"a&lt;b&gt; &amp; c\"",
        u"value=\"女\" checked=\"checked\"", u"    new PCAS('Province','City','Area','广东省','深圳市','');",
        u"checkUser('UserCheck.asp?action=checkuserdomain\\u0026username=lisi','checkuserdomain','UserDomain');", u"value=\"http://li.example.com/\"",
        u"<input type=\"hidden\" name=\"OldAnswer\" value=\"\">", u"<div class=\"modifyleft\">"}) {
    EXPECT_NE(page.find(piece), std::u16string::npos) << u8(piece);
  }
  // The stored password hash must never be echoed into the form.
  EXPECT_EQ(page.find(u"$argon2id$"), std::u16string::npos);
  EXPECT_TRUE(page.ends_with(u"</div>\r\n</body>\r\n</html>"));
  auto problems = checkHtmlBalance(toUtf8(page));
  EXPECT_TRUE(problems.empty()) << describe(problems);

  // An empty VBUserID counts as signed out. The form then answers with a redirect to the login
  // page instead of a page.
  s.m.session().set(u"VBUserID", Variant(u""));
  EXPECT_EQ(s.m.post(u"UserMod", u"", {}).redirect, u"UserLogin.htm");
}

TEST(MemberProfile, SavingKeepsWhatWasLeftAlone) {
  SignedIn s;
  std::u16string password = rt::text(s.m.column(u"lisi", u"Password"));
  std::u16string answer = rt::text(s.m.column(u"lisi", u"Answer"));
  MemberAnswer a = s.save({{u"Tel", u"0755-1234567"}, {u"Address", u"深圳市南山区\n一号"}});
  EXPECT_TRUE(a.body.find(kSaved) != std::u16string::npos) << u8(a.body);
  // Password and Answer are compared as stored text, so an empty NewPass or Answer must leave the
  // hash untouched rather than hashing again.
  EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Password")), password);
  EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Answer")), answer);
  EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Sex")), u"女");
  EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Tel")), u"0755-1234567");
  // A newline in Address is stored as <BR>.
  EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Address")), u"深圳市南山区<BR>一号");
  // The cookie is written whole again with the same, still valid token.
  EXPECT_EQ(s.cookieToken(), s.token);
  // The cookie is judged on a fresh request, after the save's response. This shows the kept token
  // still signs the member in.
  s.m.newRequest();
  EXPECT_TRUE(member::memberOfCookie(s.m.site().connection(), s.m.request()));
}

TEST(MemberProfile, NewAnswerAndNewPasswordReplaceTheStoredOnes) {
  SignedIn s;
  s.save({{u"Answer", u"newanswer1"}, {u"NewPass", u"newpass12"}, {u"reNewPass", u"newpass12"}});
  EXPECT_EQ(member::checkSecret(rt::text(s.m.column(u"lisi", u"Answer")), u"newanswer1"),
            member::SecretCheck::Right);
  EXPECT_EQ(member::checkSecret(rt::text(s.m.column(u"lisi", u"Password")), u"newpass12"),
            member::SecretCheck::Right);
  // A password change gives this browser a new token and signs every other one out.
  EXPECT_NE(s.cookieToken(), s.token);
  // The LoginToken column holds only the hash of the new token, so any older cookie token no
  // longer matches it.
  EXPECT_EQ(rt::text(s.m.column(u"lisi", u"LoginToken")), member::loginTokenHash(s.cookieToken()));
}

TEST(MemberProfile, Refusals) {
  SignedIn s;
  // wangwu exists so that the domain "WangBlog" collides with "wangblog". The existence check
  // therefore ignores case.
  s.m.addMember(u"wangwu", u"secret34", u"wangblog");
  std::u16string before = rt::text(s.m.column(u"lisi", u"Password"));
  // Each case changes one field of the good form. Some compare against stored values: with Answer
  // left empty, a Question of "myanswer1" is refused because it equals the stored answer. NewPass
  // "myanswer1" is refused for the same reason.
  struct Case {
    Form changes;
    std::u16string answer;
  } cases[] = {
      {{{u"OldPass", u"wrong999"}}, refusal(u"对不起，原始密码错误！")},
      // Another member's name, even with that member's password, is not this member's profile.
      {{{u"UserName", u"wangwu"}, {u"OldPass", u"secret34"}}, refusal(u"对不起，原始密码错误！")},
      {{{u"NewPass", u"new pass"}}, u"<script language='javascript'>alert('密码中含有非法字符 空格 ！');history.back(-1);</script>"},
      {{{u"NewPass", u"lisi"}}, refusal(u"新密码必须在6-16个字符之内")},
      {{{u"Question", u""}}, refusal(u"对不起，密码问题或答案不能为空！")},
      {{{u"Answer", u"myquestion"}}, refusal(u"对不起，密码问题和答案不能一样！")},
      {{{u"Question", u"myanswer1"}}, refusal(u"对不起，密码问题和答案不能一样！")},
      {{{u"Answer", u"secret12"}}, refusal(u"对不起，问题答案和密码不能一样！")},
      {{{u"NewPass", u"myanswer1"}}, refusal(u"对不起，问题答案和密码不能一样！")},
      {{{u"UserDomain", u"a.b"}}, refusal(u"域名只能使用小写字母，数字及下划线")},
      {{{u"UserDomain", u"WangBlog"}}, refusal(u"对不起，域名已经存在！")},
      {{{u"Tel", u"123456"}}, refusal(u"对不起，电话号码输入有误！")},
  };
  for (const Case& c : cases) {
    s.m.setNow(u"2008-05-03 08:00:00");  // past any wait from the failures before
    MemberAnswer a = s.save(c.changes);
    EXPECT_TRUE(a.body.ends_with(c.answer))
        << u8(a.body) << "\n" << u8(c.changes.begin()->first) << "=" << u8(c.changes.begin()->second);
    // A refusal also ends the response.
    EXPECT_TRUE(a.ended);
    EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Password")), before);
    EXPECT_EQ(rt::text(s.m.column(u"lisi", u"Email")), u"m@example.com");
    EXPECT_EQ(rt::text(s.m.column(u"wangwu", u"Sex")), u"");
  }
  s.m.session().set(u"VBUserID", Variant(u""));
  EXPECT_EQ(s.save({}).redirect, u"UserLogin.htm");
}

TEST(MemberRecovery, ThreeSteps) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12", u"lisiblog");
  // LoginToken is set so its clearing can be seen. RealName is set so that it can be seen to
  // survive. The question holds angle brackets to check escaping on the page.
  m.site().sql("UPDATE [User] SET Question='我的<宠物>', LoginToken='abc', RealName='李四'");
  std::u16string start = m.post(u"UserMod", u"lostpass", {}).body;
  EXPECT_NE(start.find(u"<form name=\"theForm\" id=\"demo\" method=\"post\" action=\"UserModify.asp\" onSubmit=\"return Validator.Validate(this,1)\">"),
            std::u16string::npos);
  EXPECT_NE(start.find(u"name=\"LUserName\""), std::u16string::npos);
  EXPECT_NE(start.find(u"value=\"提交查找\""), std::u16string::npos);

  EXPECT_TRUE(m.post(u"UserMod", u"checkuser", {{u"LUserName", u"nobody"}})
                  .body.ends_with(recoveryRefusal(u"对不起，用户名不存在！")));
  // Surrounding spaces are trimmed: the hidden username holds just "lisi". The question is shown
  // escaped and disabled, so it cannot be edited.
  std::u16string question = m.post(u"UserMod", u"checkuser", {{u"LUserName", u" lisi "}}).body;
  EXPECT_NE(question.find(u"value=\"我的&lt;宠物&gt;\" disabled=\"disabled\""), std::u16string::npos);
  EXPECT_NE(question.find(u"<input type=\"hidden\" name=\"username\" value=\"lisi\">"), std::u16string::npos);
  EXPECT_NE(question.find(u"会员密码找回（lisi）</ul>"), std::u16string::npos);

  struct Case {
    Form form;
    std::u16string answer;
  } refusals[] = {
      {{{u"Answer", u"wrong"}, {u"NewPassword", u"newpass12"}}, recoveryRefusal(u"对不起，问题答案错误！")},
      {{{u"Answer", u"myanswer1"}, {u"NewPassword", u"new'pass"}},
       u"<script language='javascript'>alert('密码中含有非法字符 \\' ！');history.back(-1)</script>"},
      {{{u"Answer", u"myanswer1"}, {u"NewPassword", u"myanswer1"}}, recoveryRefusal(u"对不起，密码和问题答案不能相同！")},
      {{{u"Answer", u"myanswer1"}, {u"NewPassword", u"lisi"}}, recoveryRefusal(u"新密码必须在6-16个字符之内")},
  };
  for (auto& c : refusals) {
    m.setNow(u"2008-05-03 09:00:00");
    // Each form gets the member's name. The password must stay secret12 after every refusal.
    c.form[u"UserName"] = u"lisi";
    MemberAnswer a = m.post(u"UserMod", u"savelostpass", c.form);
    EXPECT_TRUE(a.body.ends_with(c.answer)) << u8(a.body);
    EXPECT_EQ(member::checkSecret(rt::text(m.column(u"lisi", u"Password")), u"secret12"),
              member::SecretCheck::Right);
  }

  // Spaces around both the name and the answer are trimmed before they are compared.
  MemberAnswer done = m.post(u"UserMod", u"savelostpass",
                             {{u"UserName", u" lisi"}, {u"Answer", u" myanswer1 "}, {u"NewPassword", u"newpass12"}});
  EXPECT_NE(done.body.find(u"<script language='javascript'>alert('恭喜你，密码找回成功！');location.href='UserLogin.htm'</script>"),
            std::u16string::npos);
  EXPECT_EQ(member::checkSecret(rt::text(m.column(u"lisi", u"Password")), u"newpass12"),
            member::SecretCheck::Right);
  // Recovery clears LoginToken to NULL, so no earlier cookie token signs in any more.
  EXPECT_TRUE(m.column(u"lisi", u"LoginToken").isNull());
  EXPECT_EQ(rt::text(m.column(u"lisi", u"RealName")), u"李四");
  // The question stays stored raw; it is escaped only when written into the page.
  EXPECT_EQ(rt::text(m.column(u"lisi", u"Question")), u"我的<宠物>");
}

TEST(MemberRecovery, LegacyAnswerIsAcceptedAndStoredAnew) {
  MemberSite m;
  // The 16-digit digest of "myanswer1" as older tables keep it.
  std::vector<Variant> args{Variant(u"myanswer1"), Variant(16)};
  std::u16string legacy = rt::text(m.self().invoke(u"MD5", CallKind::Method, args));
  // The answer column holds the 16-character digest as is.
  m.addMember(u"lisi", u"secret12", u"lisiblog", {}, legacy);
  m.post(u"UserMod", u"savelostpass", {{u"UserName", u"lisi"}, {u"Answer", u"myanswer1"}, {u"NewPassword", u"newpass12"}});
  // After one recovery with the plain answer, the column passes checkSecret. The legacy digest was
  // accepted and then replaced.
  EXPECT_EQ(member::checkSecret(rt::text(m.column(u"lisi", u"Answer")), u"myanswer1"),
            member::SecretCheck::Right);
}

}  // namespace
}  // namespace vaxor::test
