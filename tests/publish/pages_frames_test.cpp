/*
 * Tests the two function-page frame builders, which split a default layout template at its first
 * [Asp] tag into a top page and a bottom page under the CGI folder. Zolt_Makeaspframe takes the
 * default type-9 layout and writes Top.asp and Buttom.asp. Zolt_ecMakeaspframe takes the default
 * type-8 layout and writes ecTop.asp and ecButtom.asp. Each builder fills the site placeholders,
 * reports every written page in a table row and adds the page paths to the session's fpath list.
 * The tests also cover a missing template or split point, and check that stored class names cannot
 * turn into server script while the template's own script is kept.
 */
#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::PagesTest;
using test::sessionText;

using FunctionFrameTest = PagesTest;

TEST_F(FunctionFrameTest, TheDefaultTemplateIsSplitIntoTheTopAndBottomFrames) {
  // Layout 1 is type 9 but not the default, so it is ignored. Layout 2 has two [Asp] tags: only
  // the text between the first and the second becomes the bottom frame, so 'dropped' is lost.
  // Layout 3 is the type-8 default used by the shop builder.
  site.sql(
      "INSERT INTO Layout (LayoutID, LayoutName, LayoutType, IsDefault, TempletContent) VALUES "
      "(1,'旧',9,0,'old[Asp]old'),"
      "(2,'默认',9,1,'<html>[SiteName]|[ClassID]|[Incpath]|[zolt]head[/zolt][Asp]<p>[CgiPath]"
      "[SitePath]</p></html>[Asp]dropped'),"
      "(3,'商城',8,1,'shop top[Asp]shop bottom');");
  // The argument is the CGI folder name, so with u"cgi" both frames land in /cgi/ and [CgiPath]
  // becomes /cgi/.
  site.call(u"Zolt_Makeaspframe", {Variant(u"cgi")});
  // [SiteName] and the head label expand and [ClassID] becomes 0, but [Incpath] is left as written
  // in this frame.
  EXPECT_EQ(site.readPage("/cgi/Top.asp"),
            std::u16string(kStamp) + u"<html>示例网站|0|[Incpath]|<h1>示例网站</h1>");
  // [CgiPath] gives /cgi/ and [SitePath] gives /, which sit back to back as /cgi//.
  EXPECT_EQ(site.readPage("/cgi/Buttom.asp"), std::u16string(kStamp) + u"<p>/cgi//</p></html>");
  EXPECT_EQ(site.takeResponse(),
            u"<tr><td colspan=2 class='tdbg' height=23>网站功能页Top部分" +
                published(u"/cgi/Top.asp", u"：已生成！") +
                u"</td></tr><tr><td colspan=2 class='tdbg' height=23>网站功能页Buttom部分" +
                published(u"/cgi/Buttom.asp", u"：已生成！") + u"</td></tr>");

  site.call(u"Zolt_ecMakeaspframe", {Variant(u"cgi")});
  EXPECT_EQ(site.readPage("/cgi/ecTop.asp"), std::u16string(kStamp) + u"shop top");
  EXPECT_EQ(site.readPage("/cgi/ecButtom.asp"), std::u16string(kStamp) + u"shop bottom");
  EXPECT_EQ(site.takeResponse(),
            u"<tr><td colspan=2 class='tdbg' height=23>电子商务功能页Top部分" +
                published(u"/cgi/ecTop.asp", u"：已生成！") +
                u"</td></tr><tr><td colspan=2 class='tdbg' height=23>电子商务功能页Buttom部分" +
                published(u"/cgi/ecButtom.asp", u"：已生成！") + u"</td></tr>");
  // The frames go to FTP mirroring with the other written pages.
  EXPECT_EQ(sessionText(site, u"fpath"),
            u"/cgi/Top.asp|$/cgi/Buttom.asp|$/cgi/ecTop.asp|$/cgi/ecButtom.asp");
}

TEST_F(FunctionFrameTest, WithoutADefaultTemplateOrASplitPointOnlyAMessageIsWritten) {
  // Layout 1 is not the default and the shop default has no [Asp] tag, so each builder reports a
  // message and writes nothing.
  site.sql(
      "INSERT INTO Layout (LayoutID, LayoutName, LayoutType, IsDefault, TempletContent) VALUES "
      "(1,'旧',9,0,'a[Asp]b'), (2,'商城',8,1,'no split point');");
  site.call(u"Zolt_Makeaspframe", {Variant(u"")});
  EXPECT_EQ(site.takeResponse(),
            u"暂无默认的功能页面模板，请创建功能页面模板，或将欲应用的功能页面模板设定为默认<br>");
  site.call(u"Zolt_ecMakeaspframe", {Variant(u"")});
  EXPECT_EQ(site.takeResponse(),
            u"<tr><td colspan=2 class='tdbg' height=23>电子商务功能页模板中未找到标签[Asp]，"
            u"无法确定Top、Buttom内容，请在功能页模板中插入标签[Asp]。");
  // With no layouts at all the shop builder reports a different message, without the table row and
  // without the <br>.
  site.sql("DELETE FROM Layout");
  site.call(u"Zolt_ecMakeaspframe", {Variant(u"")});
  EXPECT_EQ(site.takeResponse(),
            u"暂无默认的电子商务功能页面模板，请创建电子商务功能页面模板，"
            u"或将欲应用的电子商务功能页面模板设定为默认");
  // None of the three runs wrote a frame.
  EXPECT_FALSE(site.exists("/cgi/Top.asp"));
  EXPECT_FALSE(site.exists("/cgi/ecTop.asp"));
}

TEST_F(FunctionFrameTest, StoredTextNeverBecomesServerScriptWhileTheTemplatesScriptStays) {
  // Class names as a harvest or a careless editor might leave them, shown by the menu label and
  // by the search box.
  site.sql(
      "UPDATE ArticleClass SET ClassName='<%=Now%>' WHERE ClassID=1;"
      "UPDATE ArticleClass SET ClassName='<SCRIPT RunAt=server>x</SCRIPT>' WHERE ClassID=5;"
      "UPDATE ArticleClass SET ClassName='<!--#include file=\"a.asp\"-->' WHERE ClassID=2;");
  // The template itself carries an ASP directive, a server block, a runat=server script and an
  // include; all of them must reach the top frame unchanged.
  site.sql(
      "INSERT INTO Layout (LayoutID, LayoutName, LayoutType, IsDefault, TempletContent) VALUES "
      "(1,'默认',9,1,'<%@ x %><% Response.Buffer=True %><script runat=server></script>"
      "<!--#include virtual=\"/inc.asp\"-->[zolt]menu[/zolt][Asp]<%End If%>[Strsearch]');");
  site.call(u"Zolt_Makeaspframe", {Variant(u"")});
  // In the expanded menu label, the '<' of the stored '<%' becomes &#60; and the 'R' of RunAt
  // becomes &#82;, so neither can open server script in the written page.
  EXPECT_EQ(site.readPage("/cgi/Top.asp"),
            std::u16string(kStamp) +
                u"<%@ x %><% Response.Buffer=True %><script runat=server></script>"
                u"<!--#include virtual=\"/inc.asp\"-->&#60;%=Now%>;<SCRIPT &#82;unAt=server>x"
                u"</SCRIPT>;");
  const std::u16string bottom = site.readPage("/cgi/Buttom.asp");
  // The bottom frame keeps the template's own <%End If%> and continues with the search box table.
  EXPECT_TRUE(bottom.starts_with(std::u16string(kStamp) + u"<%End If%><table")) << test::u8(bottom);
  // In the search box's class options a name is plain text anyway.
  EXPECT_NE(bottom.find(u"&lt;!--#include file=\"a.asp\"--&gt;</option>"), std::u16string::npos)
      << test::u8(bottom);
  // The '<%=' from class 1's stored name must not appear anywhere in the bottom frame.
  EXPECT_EQ(bottom.find(u"<%="), std::u16string::npos);
}

}  // namespace
}  // namespace vaxor
