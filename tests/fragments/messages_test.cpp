/*
 * Tests the message pages and the class-editor helpers through a SiteFixture. The error and
 * success pages get the same text and are compared piece by piece. The purview check is driven by
 * a table of name lists. AddMasterTest seeds Admin rows with different Purview values and calls
 * Zolt_AddMaster, which rewrites its one argument in place. Results are read from the returned
 * Variant, from the rewritten argument, from the Frame's FoundErr and ErrMsg, and from the
 * response, which takeResponse empties.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "tests/fragments/small_site.h"

namespace vaxor {
namespace {

using test::SiteFixture;

TEST(MessagePages, ErrorAndSuccessPagesDifferOnlyInIconAndHeading) {
  SiteFixture site;
  // Both pages get the same message, so the only differences left are the ones the page template
  // makes.
  site.call(u"Zolt_WriteErrMsg", {Variant(u"<br><li>出错了</li>")});
  const std::u16string error = site.takeResponse();
  site.call(u"Zolt_WriteSuccessMsg", {Variant(u"<br><li>出错了</li>")});
  const std::u16string success = site.takeResponse();

  // Only the fixed head is matched in full; the body is checked by the pieces below, so layout
  // changes between them do not break the test.
  EXPECT_TRUE(
      error.starts_with(u"<html>\r\n<head>\r\n"
                        u"<meta http-equiv=\"Content-Type\" content=\"text/html; "
                        u"charset=gb2312\" />\r\n<title>信息提示</title>\r\n"));
  EXPECT_TRUE(error.ends_with(u"</html>\r\n"));
  for (auto piece :
       {u"images/base.css", u"width=\"98%\"", u"images/004.gif", u"height=\"420\"",
        u"images/002.gif", u"width=\"386\"", u"images/tiao_2.jpg", u"Images/msgbg01.gif",
        u"Images/msgbg03.gif", u"<a href='javascript:history.go(-1)'>&lt;&lt; 返回上一页</a>"}) {
    EXPECT_NE(error.find(piece), std::u16string::npos) << test::u8(piece);
  }
  // The message goes into the cell as given, with its markup not escaped.
  EXPECT_NE(error.find(u"<td background=\"Images/msgbg02.gif\" style=\"padding-left:1em;\">"
                       u"<br><li>出错了</li></td>\r\n"),
            std::u16string::npos);

  std::u16string expectedSuccess = error;
  // A failed ASSERT here only leaves the lambda, but the final comparison then fails, so a missing
  // piece is still caught.
  auto swap = [&](std::u16string_view from, std::u16string_view to) {
    auto at = expectedSuccess.find(from);
    ASSERT_NE(at, std::u16string::npos);
    expectedSuccess.replace(at, from.size(), to);
  };
  swap(u"images/ICON_1.gif", u"images/ICON_2.gif");
  swap(u"错误信息", u"成功信息");
  EXPECT_EQ(success, expectedSuccess);
}

// Matching is on whole names split at '|' and is case-sensitive: "Bob" and "bobby" do not match
// "bob". An empty list or a Null list never matches.
TEST(ClassEditors, CheckClassPurviewComparesNamesExactly) {
  SiteFixture site;
  struct Case {
    Variant list, user;
    bool expected;
  } cases[] = {
      {Variant(u"anna|bob"), Variant(u"bob"), true}, {Variant(u"anna|bob"), Variant(u"Bob"), false},
      {Variant(u"bob"), Variant(u"bob"), true},      {Variant(u"bobby"), Variant(u"bob"), false},
      {Variant(u""), Variant(u""), false},           {Variant(Null{}), Variant(u"bob"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(site.call(u"Zolf_CheckClassPurview", {c.list, c.user}).boolean(), c.expected)
        << test::u8(c.list) << " / " << test::u8(c.user);
  }
}

class AddMasterTest : public ::testing::Test {
 protected:
  AddMasterTest() {
    // The Purview values choose each name's fate in the tests below: 4 is kept, 1 ('root') is
    // dropped without a message, and 5 ('weak') is kept with a message. 'o''neil' stores the name
    // o'neil.
    site.sql(
        "INSERT INTO Admin (UserName, Purview) VALUES ('anna',4), ('root',1), ('weak',5),"
        " ('o''neil',4), ('bob',4)");
  }
  // The list is passed in args so the method can rewrite args[0], which is then read back as the
  // result.
  std::u16string addMaster(std::u16string_view list) {
    std::vector<Variant> args{Variant(list)};
    site.call(u"Zolt_AddMaster", args);
    return rt::text(args[0]);
  }
  frame::Frame& frame() { return site.component().frame(); }
  SiteFixture site;
};

TEST_F(AddMasterTest, KeepsClassEditorsAndReportsUnknownNames) {
  // In a list, root is dropped silently and ghost is dropped and named in ErrMsg. Nothing is
  // written to the response; the error is left in the Frame state for the caller to show.
  EXPECT_EQ(addMaster(u"anna|root|ghost|bob"), u"anna|bob");
  EXPECT_TRUE(frame().FoundErr);
  EXPECT_EQ(frame().ErrMsg, u"<br><li>管理员ghost不存在！是否输入错了？</li>");
  EXPECT_TRUE(site.call(u"FoundErr").boolean());
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(AddMasterTest, SingleNames) {
  EXPECT_EQ(addMaster(u"weak"), u"weak");
  EXPECT_EQ(frame().ErrMsg, u"<br><li>weak权限不够！不能设为栏目编辑。");
  // A single too-strong name gives an empty list, while a single unknown name (Anna, since case
  // matters) comes back unchanged but is still reported. ErrMsg grows across calls, so the later
  // message is appended after the weak one.
  EXPECT_EQ(addMaster(u"root"), u"");
  EXPECT_EQ(addMaster(u"anna"), u"anna");
  EXPECT_EQ(addMaster(u"o'neil"), u"o'neil");
  EXPECT_EQ(addMaster(u"Anna"), u"Anna");
  EXPECT_EQ(frame().ErrMsg,
            u"<br><li>weak权限不够！不能设为栏目编辑。"
            u"<br><li>管理员Anna不存在！是否输入错了？</li>");
}

TEST_F(AddMasterTest, ANameCannotChangeTheLookup) {
  // The quoted text is looked up as one literal name. It matches no row, so it is reported as
  // unknown and written nowhere else.
  EXPECT_EQ(addMaster(u"x' or '1'='1"), u"x' or '1'='1");
  EXPECT_EQ(frame().ErrMsg, u"<br><li>管理员x' or '1'='1不存在！是否输入错了？</li>");
  EXPECT_EQ(site.takeResponse(), u"");
}

}  // namespace
}  // namespace vaxor
