// The portal's pages and tab bar through vaxor.MySelf: the rows, the markup and the cookies that
// each action leaves for the next request.

#include <gtest/gtest.h>

#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

// Every test starts with two members and lisi signed in.
class PortalTabs : public ::testing::Test {
 protected:
  PortalTabs() {
    userId = m.addMember(u"lisi", u"secret12");
    other = m.addMember(u"wangwu", u"secret12");
    signIn(userId);
  }

  void signIn(int id) {
    m.session().set(u"VBUserID", Variant(int32_t(id)));
  }

  MemberAnswer action(std::u16string_view name,
                      const std::map<std::u16string, std::u16string>& values = {}) {
    return m.post(u"UserPageCheck", name, values);
  }

  // Looks up a cookie written by the last response. "<unset>" tells a cookie that was never
  // written apart from one written empty, which the tests compare with u"".
  std::u16string cookie(std::u16string_view name) {
    for (const auto& [written, value] : m.page().response().cookies()) {
      if (written == name) return value.value;
    }
    return u"<unset>";
  }

  // Reads the UserPage column of the member's row, where each page appears as "|name§position".
  // Any id other than lisi's reads wangwu's row.
  std::u16string pageList(int id) {
    return rt::text(m.column(id == userId ? u"lisi" : u"wangwu", u"UserPage"));
  }

  // Runs a statement whose first field is a number and closes the recordset.
  int64_t count(const std::string& statement) {
    auto rs = m.site().connection().execute(fromUtf8(statement));
    int64_t n = rt::CLng(rs->field(0));
    rs->close();
    return n;
  }

  MemberSite m;
  int userId = 0;
  int other = 0;
};

// On a first visit one default page, 新建页1, is shown as tab 1, followed by the add-page link. The
// answer writes JXUserPage as "1" and JXDelUserPage as empty.
TEST_F(PortalTabs, AFirstVisitShowsTheExactBarWithTabOneCurrent) {
  MemberAnswer answer = action(u"showuserpage");
  EXPECT_EQ(u8(answer.body),
            "<div id=\"conTags1\" class='con1' onmouseover=\"showTags(1,'show');\" "
            "onmouseout=\"showTags(1,'hide');\"> &nbsp;&nbsp;<span id='conid1' "
            "onblur=\"restoreThis('conid1','UserPageCheck.asp?action=upuserpage&zid=1','userpage',"
            "'1','1','UserPageCheck.asp?action=seluserpagecon&id=1');\" "
            "onclick=\"startRequest('UserPageCheck.asp?action=seluserpagecon&id=1','userpagecon',"
            "'bAsync=true,isShow=true,isXML=false');changeCss(1,1);\" "
            "style=\"cursor : pointer;display: ;\">新建页1</span>&nbsp;<span id=\"Tags1\" "
            "style=\"display: none;\"><a class=\"hrefline\" onclick=\"showTagBox(1,event,1,1);\" "
            "title=\"编辑\"><font size=\"1\">▼</font></a>&nbsp;&nbsp;</span><span id=\"nTags1\" "
            "style=\"display: ;\">&nbsp;&nbsp;&nbsp;&nbsp;</span></div>"
            "<div class=\"con3\"><a class=\"hrefline\" "
            "onclick=\"startRequest('UserPageCheck.asp?action=adduserpage','userpage',"
            "'bAsync=true,isShow=false,isXML=false')\">+ 添加页面</a></div>");
  EXPECT_EQ(cookie(u"JXUserPage"), u"1");
  EXPECT_EQ(cookie(u"JXDelUserPage"), u"");
}

TEST_F(PortalTabs, DeletingTheCurrentFirstPageMovesToTheNextOne) {
  action(u"adduserpage");
  action(u"adduserpage");
  EXPECT_EQ(pageList(userId), u"|新建页1§1|新建页2§2|新建页3§3");
  // lisi has rows on pages 1 and 2 and wangwu has one on page 1, so deleting lisi's page 1 must
  // leave wangwu's row alone.
  m.site().sql("INSERT INTO UserPageCon (ID, UserID, PageNum, PageContent, PageTime) VALUES "
               "(1, " + std::to_string(userId) + ", 1, 'a$|$1', '2008-01-01'), "
               "(1, " + std::to_string(userId) + ", 2, 'b$|$1', '2008-01-01'), "
               "(1, " + std::to_string(other) + ", 1, 'c$|$1', '2008-01-01')");

  // Page 1 is current (the first visit set JXUserPage); deleting it makes page 2 current in the
  // bar of the same answer, and the cookies say so for the next request.
  MemberAnswer answer = action(u"deluserpage", {{u"zid", u"1"}});
  EXPECT_EQ(pageList(userId), u"|新建页2§2|新建页3§3");
  EXPECT_NE(answer.body.find(u"<div id=\"conTags1\" class='con1'"), std::u16string::npos);
  EXPECT_NE(answer.body.find(u"<div id=\"conTags2\" class='con2'"), std::u16string::npos);
  EXPECT_NE(answer.body.find(u"seluserpagecon&id=2"), std::u16string::npos);
  EXPECT_EQ(cookie(u"JXUserPage"), u"2");
  EXPECT_EQ(cookie(u"JXDelUserPage"), u"");
  EXPECT_EQ(cookie(u"dJXDelUserPage"), u"2");
  EXPECT_EQ(count("select count(*) from UserPageCon where PageNum=1 and UserID=" +
                  std::to_string(userId)), 0);
  EXPECT_EQ(count("select count(*) from UserPageCon"), 2) << "page 2 and the other member's page";
}

TEST_F(PortalTabs, RenamingEncodesTheNameAndEveryActionNeedsTheMember) {
  action(u"adduserpage");
  // The stored name is trimmed, has its quote, "|" and "§" removed and its markup escaped. "
  // 我的<b>'|页§ " becomes "我的&lt;b&gt;页", so the name cannot break the list's separators.
  MemberAnswer answer = action(u"upuserpage", {{u"zid", u"2"}, {u"userpagename", u" 我的<b>'|页§ "}});
  EXPECT_EQ(pageList(userId), u"|新建页1§1|我的&lt;b&gt;页§2");
  EXPECT_NE(answer.body.find(u">我的&lt;b&gt;页</span>"), std::u16string::npos);

  // A tab position must be a whole number before anything is read or written.
  EXPECT_THROW(action(u"deluserpage", {{u"zid", u"1 or 1=1"}}), ScriptError);
  EXPECT_EQ(pageList(userId), u"|新建页1§1|我的&lt;b&gt;页§2");

  // Signed out: nothing is answered, and nothing changes.
  m.session().set(u"VBUserID", Variant(u""));
  for (const char16_t* name : {u"showuserpage", u"adduserpage", u"deluserpage"}) {
    EXPECT_EQ(action(name, {{u"zid", u"1"}}).body, u"") << u8(name);
  }
  EXPECT_EQ(pageList(userId), u"|新建页1§1|我的&lt;b&gt;页§2");
  EXPECT_EQ(pageList(other), u"|新建页1§1");
}

}  // namespace
}  // namespace vaxor::test
