/*
 * Tests Zolt_ShowFriendSite, which writes its block back into its first argument after the text
 * already there, and may rewrite the link type, count and column arguments in place. Each test
 * seeds FriendSite rows by SQL and checks the block, not the response. The suite runs every test
 * twice, once per database dialect chosen by the test parameter.
 */
#include <gtest/gtest.h>

#include "tests/fragments/small_site.h"

namespace vaxor {
namespace {

using test::SiteFixture;
using test::SiteOptions;

// The expected markup uses \' for quotes, since the block is built as script string text.
constexpr std::u16string_view kTableHead =
    uR"(<table width=\'100%\' cellSpacing=\'5\'><tr align=\'center\' class=\'tdbg\'>)";
constexpr std::u16string_view kRowBreak = uR"(</tr><tr align=\'center\' class=\'tdbg\'>)";
constexpr std::u16string_view kLogoInvitation =
    uR"(<td width=\'88\'><a href=\'/cgi/FriendSiteReg.asp\' target=\'_blank\'><img )"
    uR"(src=\'/cgi/images/nologo.gif\' width=\'88\' height=\'31\' border=\'0\' )"
    uR"(alt=\'点击申请\'></a></td>)";

// Holds the text of the first argument after the call, and keeps all arguments so tests can read
// any setting the call rewrote.
struct FriendCall {
  std::u16string block;
  std::vector<Variant> args;
};

FriendCall showFriendSite(SiteFixture& site, Variant linkType, Variant siteNum, Variant cols,
                          int showType) {
  FriendCall result;
  // The arguments are the "<!--before-->" marker, link type, number of sites, columns and show
  // type. The marker shows that the block is appended, not that it replaces the text.
  result.args = {Variant(u"<!--before-->"), linkType, siteNum, cols, Variant(showType)};
  site.call(u"Zolt_ShowFriendSite", result.args);
  result.block = rt::text(result.args[0]);
  return result;
}

std::u16string repeat(std::u16string_view piece, int times) {
  std::u16string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class FriendLinksTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter selects serverDialect, and INSTANTIATE_TEST_SUITE_P names the two runs Server
  // and FileDatabase.
  FriendLinksTest() : site(SiteOptions{.serverDialect = GetParam()}) {}
  void addLogoSites(int count) {
    for (int i = 1; i <= count; ++i) {
      std::string n = std::to_string(i);
      site.sql(
          "INSERT INTO FriendSite (id, SiteName, SiteUrl, SiteIntro, LogoUrl, LinkType,"
          " IsOK, IsGood) VALUES (" +
          n + ",'站" + n + "','http://s" + n + ".cn/','简介','" +
          (i == 1 ? "http://" : "http://s" + n + ".cn/logo.gif") + "',1,1,0)");
    }
  }
  SiteFixture site;
};

std::u16string logoCell(int i) {
  std::u16string n = rt::CStr(Variant(i));
  std::u16string url = u"http://s" + n + u".cn/";
  std::u16string logo = i == 1 ? u"/images/nologo.gif" : url + u"logo.gif";
  return uR"(<td width=\'88\'><a href=\')" + url + uR"(\' target=\'_blank\' title=\'网站名称：站)" +
         n + u"  网站地址：" + url + uR"(  网站简介：简介\'><img src=\')" + logo +
         uR"(\' width=\'88\' height=\'31\' border=\'0\'></a></td>)";
}

// The unapproved row and the text link (LinkType 2) do not appear. Invitations fill the block up
// to the site count: 6 logos plus 4 invitations make 10, in rows of 5.
TEST_P(FriendLinksTest, SixLogosInRowsOfFiveFilledWithInvitations) {
  addLogoSites(6);
  site.sql(
      "INSERT INTO FriendSite (SiteName, SiteUrl, LinkType, IsOK) VALUES"
      " ('未审核','http://no/',1,0), ('文字','http://t/',2,1)");
  FriendCall call = showFriendSite(site, Variant(1), Variant(10), Variant(5), 2);
  // Equal IsGood: the newest first.
  std::u16string expected = u"<!--before-->" + std::u16string(kTableHead) + logoCell(6) +
                            logoCell(5) + logoCell(4) + logoCell(3) + logoCell(2) +
                            std::u16string(kRowBreak) + logoCell(1) + repeat(kLogoInvitation, 4) +
                            u"</tr></table>";
  EXPECT_EQ(call.block, expected);
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_P(FriendLinksTest, OutOfRangeSettingsAreRepairedForTheCaller) {
  // Link type 7 falls back to 1, and a count of 0 and the columns "x" both become 10. Show type 1
  // wraps the table in a scrolling marquee. With no sites, all 10 cells are invitations without a
  // width.
  FriendCall call = showFriendSite(site, Variant(7), Variant(0), Variant(u"x"), 1);
  EXPECT_EQ(call.args[1].integer(), 1);
  EXPECT_EQ(call.args[2].integer(), 10);
  EXPECT_EQ(call.args[3].integer(), 10);
  const std::u16string cell =
      uR"(<td><a href=\'/cgi/FriendSiteReg.asp\' target=\'_blank\'><img )"
      uR"(src=\'/cgi/images/nologo.gif\' width=\'88\' height=\'31\' border=\'0\' )"
      uR"(alt=\'点击申请\'></a></td>)";
  EXPECT_EQ(call.block,
            uR"(<!--before--><marquee id=\'LinkScrollArea\' direction=\'up\' scrolldelay=\'50\' )"
            uR"(scrollamount=\'1\' width=\'100\' height=\'100\' onmouseover=\'this.stop();\' )"
            uR"(onmouseout=\'this.start();\'>)" +
                std::u16string(kTableHead) + repeat(cell, 10) + u"</tr></table></marquee>");
  // The valid string count "3" is kept as is. For text links the three invitations are plain text,
  // two per row, and the last row is not padded.
  FriendCall kept = showFriendSite(site, Variant(2), Variant(u"3"), Variant(2), 2);
  EXPECT_EQ(kept.args[2].str(), u"3");
  EXPECT_EQ(kept.block,
            u"<!--before-->" + std::u16string(kTableHead) +
                uR"(<td><a href=\'/cgi/FriendSiteReg.asp\' target=\'_blank\'>点击申请</a></td>)"
                uR"(<td><a href=\'/cgi/FriendSiteReg.asp\' target=\'_blank\'>点击申请</a></td>)" +
                std::u16string(kRowBreak) +
                uR"(<td><a href=\'/cgi/FriendSiteReg.asp\' target=\'_blank\'>点击申请</a></td>)"
                u"</tr></table>");
}

TEST_P(FriendLinksTest, DropDownAndTextLinks) {
  site.sql(
      "INSERT INTO FriendSite (id, SiteName, SiteUrl, SiteIntro, LinkType, IsOK, IsGood)"
      " VALUES (1,'甲','http://a/','介绍',2,1,0), (2,'乙','http://b/','',2,1,0)");
  // Show type 3 gives a drop-down. Ids 2 and 1 have equal IsGood, so 乙 comes before 甲.
  EXPECT_EQ(showFriendSite(site, Variant(2), Variant(5), Variant(5), 3).block,
            uR"(<!--before--><select name=\'FriendSite\' onchange="if(this.options[this.)"
            uR"(selectedIndex].value!=\'\'){window.open(this.options[this.selectedIndex].)"
            uR"(value,\'_blank\');}"><option value=\'\'>友情链接</option>)"
            uR"(<option value=\'http://b/\'>乙</option><option value=\'http://a/\'>甲</option>)"
            u"</select>");
  std::u16string table = showFriendSite(site, Variant(2), Variant(2), Variant(5), 2).block;
  EXPECT_NE(table.find(uR"(<td width=\'88\'><a href=\'http://b/\' target=\'_blank\' )"
                       uR"(title=\'网站名称：乙  网站地址：http://b/  网站简介：\'>乙</a></td>)"),
            std::u16string::npos)
      << test::u8(table);
}

// The stored quote and markup become &#39;, &lt; and &gt;, and the quotes in the address become
// &quot;. The line break becomes \n and the backslash is doubled, so neither the title attribute
// nor the script string is cut short.
TEST_P(FriendLinksTest, StoredFieldsCannotBreakTheAttributeOrTheScriptString) {
  site.sql(
      "INSERT INTO FriendSite (SiteName, SiteUrl, SiteIntro, LinkType, IsOK) VALUES"
      " ('a''b<i>','http://x/?a=1&b=\"2\"','line1' || char(10) || 'c:\\d',2,1)");
  std::u16string block = showFriendSite(site, Variant(2), Variant(1), Variant(1), 2).block;
  EXPECT_NE(
      block.find(uR"(<a href=\'http://x/?a=1&b=&quot;2&quot;\' target=\'_blank\' )"
                 uR"(title=\'网站名称：a&#39;b&lt;i&gt;  网站地址：http://x/?a=1&b=&quot;2&quot;  )"
                 uR"(网站简介：line1\nc:\\d\'>a&#39;b&lt;i&gt;</a>)"),
      std::u16string::npos)
      << test::u8(block);
}

// The javascript: address gets no link: its table cell holds only the name, and its option value
// is empty. The relative path /links/good.html stays a link.
TEST_P(FriendLinksTest, OnlyAddressesOfTheWebBecomeLinks) {
  site.sql(
      "INSERT INTO FriendSite (id, SiteName, SiteUrl, SiteIntro, LinkType, IsOK, IsGood) VALUES"
      " (1,'坏','javascript:alert(1)','',2,1,0), (2,'好','/links/good.html','',2,1,1)");
  const std::u16string table = showFriendSite(site, Variant(2), Variant(2), Variant(5), 2).block;
  EXPECT_NE(table.find(uR"(<td width=\'88\'>坏</td>)"), std::u16string::npos) << test::u8(table);
  EXPECT_NE(table.find(uR"(<a href=\'/links/good.html\')"), std::u16string::npos);
  EXPECT_EQ(table.find(u"javascript:alert"), std::u16string::npos);
  const std::u16string list = showFriendSite(site, Variant(2), Variant(2), Variant(5), 3).block;
  EXPECT_NE(list.find(uR"(<option value=\'\'>坏</option>)"), std::u16string::npos)
      << test::u8(list);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, FriendLinksTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Server" : "FileDatabase"; });

}  // namespace
}  // namespace vaxor
