// The member class as a page description runs it through `vaxor call`: registration, login with
// its cookie, the status fragment and logout.

#include <gtest/gtest.h>

#include "tests/support/member_site.h"
#include "tests/support/run_command.h"

namespace vaxor::test {
namespace {

using nlohmann::json;

// Builds the page description for `vaxor call`: a fixed clock, the given session with StrCon
// always set to the test site's database, the request, and a call list that first creates the
// object m and then runs the given calls in order.
json memberPage(json session, json request, json calls) {
  session["StrCon"] = "Driver=SQLite;Database=site.db";
  json page = {{"now", "2008-05-03 07:04:09"},
               {"session", session},
               {"request", request},
               {"calls", json::array({{{"new", "m"}, {"progid", "vaxor.MySelf"}}})}};
  // The caller's calls follow the creation entry, so in the output they start at calls[1].
  for (auto& call : calls) page["calls"].push_back(call);
  return page;
}

TEST(MemberCall, RegisterLogInAndOut) {
  MemberSite m;
  json form = {{"action", "saveuser"}, {"UserName", "王五"},   {"Password", "secret12"},
               {"Question", "我的问题是"}, {"Answer", "我的答案是"}, {"Code", "1357"},
               {"UserDomain", "wangwu"}, {"Province", "请选择省份"}};
  json out = callPage(memberPage({{"Code", "1357"}},
                                 {{"form", form}, {"server", {{"REMOTE_ADDR", "10.0.0.9"}}}},
                                 {{{"call", "m.UserReg"}}}),
                      m.site().folder());
  EXPECT_EQ(out["response"],
            "<script language='javascript'>alert('恭喜您，注册成功！');location.href='UserLogin.htm';</script>");
  // Registration spends the session code and leaves it empty.
  EXPECT_EQ(out["session"]["Code"], "");
  // The visitor's address from the request is stored with the new member.
  EXPECT_EQ(m.column(u"王五", u"RegistIP").str(), u"10.0.0.9");

  json login = {{"form", {{"UserName", "王五"}, {"Password", "secret12"}, {"Code", "2468"}, {"cook", "7"}}},
                {"query", {{"action", "checkuser"}}},
                {"server", {{"REMOTE_ADDR", "10.0.0.9"}, {"HTTPS", "off"}}}};
  // Logs in and then reads m.UserName, whose value lands in calls[2], after the creation and
  // UserCheck entries.
  out = callPage(memberPage({{"Code", "2468"}}, login,
                            {{{"call", "m.UserCheck"}}, {{"get", "m.UserName"}}}),
                 m.site().folder());
  EXPECT_EQ(out["response"],
            "欢迎您，<a href='UserModify.asp'>王五</a>  <a href='/User'>个性主页</a> | "
            "<a href='UserCheck.asp?action=loginout'>退出</a>");
  const json& cookie = out["cookies"]["ZORive"];
  EXPECT_EQ(cookie["keys"]["ukUserName"], "王五");
  // The cookie carries a 64-character token in place of the password.
  EXPECT_EQ(cookie["keys"]["ukPassword"].get<std::string>().size(), 64u);
  // cook set to 7 makes the cookie expire seven days after the page's clock, at midnight.
  EXPECT_EQ(cookie["expires"], json({{"$date", "2008-05-10 00:00:00"}}));
  EXPECT_EQ(cookie["httpOnly"], true);
  EXPECT_EQ(cookie["sameSite"], "Lax");
  EXPECT_EQ(out["calls"][2]["value"], "王五");

  // With only the session name set, checklogin gives the status fragment, quoted with double
  // quotes unlike the login answer.
  out = callPage(memberPage({{"VBUserName", "王五"}}, {{"query", {{"action", "checklogin"}}}},
                            {{{"call", "m.UserCheck"}}}),
                 m.site().folder());
  EXPECT_EQ(out["response"],
            "欢迎您，<a href=\"UserModify.asp\">王五</a>&nbsp;|&nbsp;<a href=\"UserCheck.asp?action=loginout\">退出</a>");

  out = callPage(memberPage({{"REHTTP", "http://www.example.com/"}},
                            {{"query", {{"action", "loginout"}}}}, {{{"call", "m.UserCheck"}}}),
                 m.site().folder());
  // Logout ends the page and empties the token key of the member cookie.
  EXPECT_EQ(out["ended"], true);
  EXPECT_EQ(out["cookies"]["ZORive"]["keys"]["ukPassword"], "");
}

}  // namespace
}  // namespace vaxor::test
