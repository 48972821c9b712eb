// UserReg: the registration page, its refusals in their order, and the stored member.

#include <gtest/gtest.h>

#include "member/secrets.h"
#include "tests/support/html_balance.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using Form = std::map<std::u16string, std::u16string>;

// Every attempt, refused or not, leaves the session Code empty, as RefusalsInTheirOrder checks. So
// the code 2468 is set again before each post.
MemberAnswer registerWith(MemberSite& m, const Form& changes) {
  Form form = MemberSite::goodRegistration();
  for (const auto& [k, v] : changes) form[k] = v;
  m.code(u"2468");
  return m.post(u"UserReg", u"saveuser", form);
}

TEST(MemberRegistration, PageHasTheFormsFieldsAndScripts) {
  MemberSite m;
  std::u16string page = m.post(u"UserReg", u"", {}).body;
  for (std::u16string_view piece :
       {u"<title>用户注册平台</title>", u"<link href=\"Css/Css.css\"",
        u"<script language=\"javascript\" src=\"Js/Date/WdatePicker.js\"></script>",
        u"function checkUser(url,dividcontent,config){", u"Inc/Code.asp?",
        u"<form name=\"theForm\" id=\"demo\" method=\"post\" action=\"\" onSubmit=\"return Validator.Validate(this,1)\">",
        u"<input type=\"hidden\" name=\"action\" value=\"saveuser\">",
        u"<strong>2、用户的帐号、密码和安全性</strong><br>",
        u"<ul>会员注册页面(<font color=\"red\">*</font>注册必填项)</ul>",
        u"checkUser('UserCheck.asp?action=checkusername','checkusername','UserName');",
        u"dataType=\"Repeat\" to=\"Password\" msg=\"两次输入的密码不一致\"",
        u"<img src=\"Inc/Code.asp\" id=\"recode\">", u".example.com",
        u"    new PCAS(\"Province\",\"City\",\"Area\");", u"value=\"提交注册\"",
        u"<script language=\"javascript\" src=\"inc/Config.asp\"></script>"}) {
    EXPECT_NE(page.find(piece), std::u16string::npos) << u8(piece);
  }
  EXPECT_TRUE(page.ends_with(u"</html>"));
  auto problems = checkHtmlBalance(toUtf8(page));
  EXPECT_TRUE(problems.empty()) << describe(problems);
  // An unknown action writes an empty body.
  EXPECT_EQ(m.post(u"UserReg", u"other", {}).body, u"");
}

TEST(MemberRegistration, RefusalsInTheirOrder) {
  MemberSite m;
  // "Taken" exists so that "TAKEN" and "TakenBlog" collide. Both the name check and the domain
  // check ignore case.
  m.addMember(u"Taken", u"secret12", u"takenblog");
  struct Case {
    Form changes;
    // Each case breaks one rule, or two to show which check runs first. Lengths are widths: nine
    // CJK characters count 18, over 16. "北京" counts 4, under 8. A 100000-character birthday is
    // refused by its length before anything reads it as a date.
    std::u16string answer;
  } cases[] = {
      {{{u"Code", u"1111"}}, refusal(u"对不起，验证码错误！")},
      {{{u"Code", u""}}, refusal(u"对不起，验证码错误！")},
      {{{u"UserName", u"张 三"}}, u"<script language='javascript'>alert('用户名中含有非法字符 空格 ！');history.back(-1);</script>"},
      {{{u"UserName", u"a<b"}}, u"<script language='javascript'>alert('用户名中含有非法字符 \\u003C ！');history.back(-1);</script>"},
      {{{u"UserName", u"o'neil"}}, u"<script language='javascript'>alert('用户名中含有非法字符 \\' ！');history.back(-1);</script>"},
      {{{u"UserName", u"a"}}, refusal(u"用户名必须在2-16个字符之内")},
      {{{u"UserName", u"一二三四五六七八九"}}, refusal(u"用户名必须在2-16个字符之内")},
      {{{u"UserName", u"TAKEN"}}, refusal(u"对不起，用户名已经存在！")},
      {{{u"Password", u"pass\\word"}}, u"<script language='javascript'>alert('密码中含有非法字符 \\\\ ！');history.back(-1);</script>"},
      {{{u"Password", u"short"}}, refusal(u"密码必须在6-16个字符之内")},
      {{{u"UserName", u"samesame"}, {u"Password", u"samesame"}}, refusal(u"对不起，密码和用户名不能一样！")},
      {{{u"Question", u"   "}}, refusal(u"对不起，密码问题或答案不能为空！")},
      {{{u"Answer", u""}}, refusal(u"对不起，密码问题或答案不能为空！")},
      {{{u"Answer", u"abc"}}, refusal(u"问题答案必须在6-16个字符之内")},
      // Refused before the (bad) domain is examined.
      {{{u"Answer", u"我的小学名"}, {u"UserDomain", u"bad_domain"}}, refusal(u"对不起，密码问题和答案不能一样！")},
      {{{u"UserName", u"zhangsan1"}, {u"Answer", u"zhangsan1"}}, refusal(u"对不起，问题答案和用户名不能一样！")},
      {{{u"Answer", u"secret12"}}, refusal(u"对不起，问题答案和密码不能一样！")},
      {{{u"UserDomain", u"bad_domain"}}, refusal(u"域名只能使用小写字母，数字及下划线")},
      {{{u"UserDomain", u""}}, refusal(u"域名只能使用小写字母，数字及下划线")},
      {{{u"UserDomain", u"TakenBlog"}}, refusal(u"对不起，域名已经存在！")},
      {{{u"Tel", u"123456"}}, refusal(u"对不起，电话号码输入有误！")},
      {{{u"Address", u"北京"}}, refusal(u"详细地址须在8-30个字符之内")},
      {{{u"RealName", std::u16string(21, u'x')}}, refusal(u"对不起，真实姓名不能超过20个字符！")},
      {{{u"Birthday", std::u16string(100000, u'9')}}, refusal(u"对不起，出生日期不能超过20个字符！")},
  };
  for (const Case& c : cases) {
    MemberAnswer a = registerWith(m, c.changes);
    // The whole body must equal the refusal script, with nothing before or after it.
    EXPECT_EQ(a.body, c.answer) << u8(c.changes.begin()->first) << "=" << u8(c.changes.begin()->second);
    EXPECT_TRUE(a.ended);
    // Only "Taken" is stored, so no refused case adds a member.
    EXPECT_EQ(m.memberCount(), 1);
    EXPECT_EQ(rt::text(m.session().get(u"Code")), u"");
  }
}

TEST(MemberRegistration, StoresTheNewMember) {
  MemberSite m;
  MemberAnswer a = registerWith(m, {});
  EXPECT_EQ(a.body,
            u"<script language='javascript'>alert('恭喜您，注册成功！');location.href='UserLogin.htm';</script>");
  // The success script does not end the response.
  EXPECT_FALSE(a.ended);
  auto col = [&](std::u16string_view c) { return m.column(u"张三丰", c); };
  // UserNameCode is the short (16-character) MD5 form of the user name.
  EXPECT_EQ(rt::text(col(u"UserNameCode")).size(), 16u);
  std::vector<Variant> digestArgs{Variant(u"张三丰"), Variant(16)};
  EXPECT_EQ(rt::text(col(u"UserNameCode")),
            rt::text(m.self().invoke(u"MD5", CallKind::Method, digestArgs)));
  std::u16string password = rt::text(col(u"Password"));
  EXPECT_TRUE(password.starts_with(u"$argon2id$")) << u8(password);
  EXPECT_EQ(member::checkSecret(password, u"secret12"), member::SecretCheck::Right);
  EXPECT_EQ(member::checkSecret(rt::text(col(u"Answer")), u"武当山小学"), member::SecretCheck::Right);
  EXPECT_EQ(rt::text(col(u"Question")), u"我的小学名");
  EXPECT_EQ(rt::text(col(u"Area")), u"北京市,海淀区");
  // Dates come back without zero padding, as CStr writes them.
  EXPECT_EQ(rt::CStr(col(u"Birthday")), u"1980-5-6");
  EXPECT_EQ(rt::CStr(col(u"RegistTime")), u"2008-5-3 7:04:09");
  EXPECT_EQ(rt::CStr(col(u"BeginDate")), u"2008-5-3");
  EXPECT_EQ(rt::text(col(u"RegistIP")), u"10.0.0.7");
  EXPECT_EQ(rt::text(col(u"UserPage")), u"|新建页1§1");
  EXPECT_EQ(rt::CLng(col(u"UserLevel")), 999);
  EXPECT_EQ(rt::CLng(col(u"Valid_Num")), 10);
  EXPECT_EQ(rt::CLng(col(u"Valid_Unit")), 3);
  EXPECT_EQ(rt::CLng(col(u"LoginTimes")), 0);
  EXPECT_FALSE(rt::CBool(col(u"LockUser")));
  EXPECT_EQ(rt::text(col(u"HomePage")), u"http://zs.example.com/");
  EXPECT_EQ(rt::text(m.session().get(u"Code")), u"");

  // Optional fields left out: no area, no birthday; an empty telephone is accepted.
  registerWith(m, {{u"UserName", u"wangwu"}, {u"UserDomain", u"wangwu"}, {u"Tel", u""},
                   {u"Province", u"请选择省份"}, {u"Birthday", u""}, {u"Address", u"  "},
                   {u"Question", u" <b>问题</b> "}});
  // The placeholder province means no area, so the column is NULL. A blank birthday is NULL as
  // well. An address of spaces passes, although a filled-in address must be 8-30 wide.
  EXPECT_TRUE(m.column(u"wangwu", u"Area").isNull());
  EXPECT_TRUE(m.column(u"wangwu", u"Birthday").isNull());
  EXPECT_EQ(rt::text(m.column(u"wangwu", u"Tel")), u"");
  // The question is trimmed and HTML-escaped before it is stored.
  EXPECT_EQ(rt::text(m.column(u"wangwu", u"Question")), u"&lt;b&gt;问题&lt;/b&gt;");
  EXPECT_EQ(m.memberCount(), 2);
}

TEST(MemberRegistration, BirthdayThatIsNoDateReachesThePage) {
  MemberSite m;
  // A birthday that is not a date throws ScriptError out of the page instead of a refusal, and
  // nothing is stored.
  EXPECT_THROW(registerWith(m, {{u"Birthday", u"someday"}}), ScriptError);
  EXPECT_EQ(m.memberCount(), 0);
}

}  // namespace
}  // namespace vaxor::test
