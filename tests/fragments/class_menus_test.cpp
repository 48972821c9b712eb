// The class menus through the command line, as the administration and public pages call them.

#include <gtest/gtest.h>

#include "component/parts.h"
#include "host/runtime.h"
#include "tests/fragments/menu_tree.h"
#include "tests/support/component_page.h"

namespace vaxor {
namespace {

using nlohmann::json;
using test::ComponentCall;

// A tree picture of the drop-down menus below the site path "/".
std::string line(int n) {
  // Builds one connector image for the expected tree picture. In menuJs an entry with a later
  // sibling gets line(1) and the last entry gets line(2). Each ancestor level before it adds
  // line(3) if that ancestor has a later sibling, or line(4) if it has none. For example, 朝阳 gets
  // line(3) for 国内, line(3) for 北京, then line(2).
  return "<img src='/images/tree_line" + std::to_string(n) +
         ".gif' width='17' height='16' valign='abvmiddle'>";
}
// In menuJs, folder(true) marks an entry that has subclasses (国内, 北京, 国际) and folder(false) marks
// a leaf.
std::string folder(bool open) {
  return std::string("<img src='/Images/tree_folder") + (open ? "4" : "3") +
         ".gif' width='15' height='15' valign='abvmiddle'>";
}
// The target text is appended right after the closing quote of href, so a caller passes it with a
// leading space, as for 外站 below.
std::string menuLink(const std::string& address, const std::string& name,
                     const std::string& target = "") {
  return "<a style=font-size:9pt;line-height:14pt; href='" + address + "'" + target + ">" + name +
         "</a><br>";
}

// Every menu script starts and ends with these two lines. An empty tree gives only the two (see
// AnEmptyTreeInvitesToAddAClass). Quotes are written as \' because they sit inside JavaScript
// strings.
const std::string kScriptHead =
    "document.write ('<script language=\\'JavaScript\\' type=\\'text/JavaScript\\'>');\r\n"
    "document.write ('//菜单列表');\r\n";
const std::string kScriptTail = "document.write ('</script>')\r\n";

// Makes class `classid` the page's current class, as the class publisher does.
ComponentCall showPath(int classid) {
  // Only the class id varies here. The call's written text is expected empty, and its value is not
  // checked because Case treats "" as no expectation. What matters is the current class and root
  // it leaves for the calls after it.
  return {"Zolt_ShowPath", {"", "", classid, -9, " > ", "0"}};
}

struct Case {
  ComponentCall call;
  std::string written;  // what the call writes to the response
  // Because an empty string means no expectation, these cases cannot assert that a call returns
  // exactly "".
  json value = "";      // what it returns (the bars and the script), "" for the others
};

void expectCases(const std::vector<Case>& cases, const test::ComponentPage& page) {
  // ASSERT stops the test when the counts differ, so the loop never indexes past page.calls.
  ASSERT_EQ(page.calls.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const test::CallAccount& got = page.calls[i];
    // Each failure message names the call's index, method and arguments as JSON.
    const std::string what =
        "call " + std::to_string(i) + ": " + c.call.method + c.call.args.dump();
    EXPECT_TRUE(got.error.is_null()) << what << got.error.dump();
    EXPECT_EQ(got.written, c.written) << what;
    // Any non-string value, or a non-empty string, is compared; only "" skips the check.
    if (!c.value.is_string() || !c.value.get<std::string>().empty()) {
      EXPECT_EQ(got.value, c.value) << what;
    }
  }
}

// All cases run in order against one component, so the current class set by showPath carries over
// to the bars that follow it.
TEST(ClassMenus, BarsListsAndMenusOfASmallTree) {
  test::SiteFixture site({.connect = false});
  test::addMenuTree(site);
  // The administration bar lists 草稿 (13), which the public bars leave out. The public bars list
  // the outside link 外链, which the administration bar does not.
  const std::string adminBar =
      "|&nbsp;<a href='?Classid=1'>新闻</a> | <a href='?Classid=9'>生活</a> | "
      "<a href='?Classid=12'>关于</a> | <a href='?Classid=13'>草稿</a> | ";
  const std::string homeRed = "|<a href='/'><font color=red>&nbsp;首页&nbsp;</font></a>|";
  // The menu-bar variants return \' in place of quotes, since that text is meant to be written
  // from inside a single-quoted script string.
  const std::string menuHome = "|<a href=\\'/x/\\'><font color=red>&nbsp;首页&nbsp;</font></a>|";
  const std::string menuNews =
      "<a href=\\'/x/news\\' onMouseOver=\\'ShowMenu(menu1,100)\\'>&nbsp;新闻&nbsp;</a>|";
  const std::string menuLinkOut =
      "<a href=\\'http://example.org/\\' target=\\'_blank\\'>&nbsp;外链&nbsp;</a> | ";
  // The trailing numbers are the class ids of the entries. menu1 holds 新闻's subtree in depth-first
  // order and menu2 holds 生活's. 关于 and 外链 get no variable because 关于 has no subclasses
  // (Zolt_ShowChild 12 writes nothing).
  const std::string menuJs =
      kScriptHead + "var menu1=\"" +                                           //
      line(1) + folder(true) + menuLink("/news/china", "国内") +               // 2
      line(3) + line(1) + folder(true) + menuLink("/news/china/bj", "北京") +  // 4
      line(3) + line(3) + line(2) + folder(false) + menuLink("/news/china/bj/cy", "朝阳") +
      line(3) + line(2) + folder(false) + menuLink("/news/china/sh", "上海") +     // 7
      line(2) + folder(true) + menuLink("/news/world", "国际") +                   // 3
      line(4) + line(2) + folder(false) + menuLink("/news/world/tokyo", "东京") +  // 8
      "\"\r\nvar menu2=\"" +                                                       //
      line(1) + folder(false) + menuLink("/life/food", "美食") +                   // 10
      line(2) + folder(false) + menuLink("http://example.net/", "外站", " target='_blank'") +
      "\"\r\n" + kScriptTail;

  // The child list shows a subclass count only when there are subclasses: 国内 has 北京 and 上海, so it
  // shows (2); 国际 shows (1); 上海 has none and shows no suffix. A class id given as the string "2"
  // is accepted like the number.
  const std::vector<Case> cases = {
      // A fresh component: no current class, no current root, links to the calling page.
      {{"Zolt_Admin_ShowRootClass"}, adminBar},
      {{"Zolt_ShowChild", {1}},
       "&nbsp;&nbsp;<a href='?Classid=2'>国内</a>(2)&nbsp;&nbsp;"
       "&nbsp;&nbsp;<a href='?Classid=3'>国际</a>(1)&nbsp;&nbsp;"},
      {{"Zolt_ShowChild", {"2"}},
       "&nbsp;&nbsp;<a href='?Classid=4'>北京</a>(1)&nbsp;&nbsp;"
       "&nbsp;&nbsp;<a href='?Classid=7'>上海</a>&nbsp;&nbsp;"},
      {{"Zolt_ShowChild", {12}}, ""},
      {{"Zolt_ShowRootClass"},
       "",
       homeRed + "<a href='/news'>&nbsp;新闻&nbsp;</a>|<a href='/life'>&nbsp;生活&nbsp;</a>|"
                 "<a href='http://example.org/' target='_blank'>&nbsp;外链&nbsp;</a>|"
                 "<a href='/about'>&nbsp;关于&nbsp;</a>|"},
      {{"Zolt_ShowRootClass_Menu", {"/x/"}},
       "",
       menuHome + menuNews +
           "<a href=\\'/x/life\\' onMouseOver=\\'ShowMenu(menu2,100)\\'>&nbsp;生活&nbsp;</a>|" +
           menuLinkOut + "<a href=\\'/x/about\\'>&nbsp;关于&nbsp;</a>|"},
      {{"Zolt_MenuJS", {"/"}}, "", menuJs},
      // The texts stay readable after the calls.
      {{"strMenuJS"}, "", menuJs},
      // Below class 10 the current root is 2 (生活): in red on every bar; the home link stays
      // red, as only the collector sets the current class id.
      {showPath(10), ""},
      {{"Zolt_Admin_ShowRootClass"},
       "|&nbsp;<a href='?Classid=1'>新闻</a> | "
       "<a href='?Classid=9'><font color=red>生活</font></a> | "
       "<a href='?Classid=12'>关于</a> | <a href='?Classid=13'>草稿</a> | "},
      {{"Zolt_ShowRootClass"},
       "",
       homeRed +
           "<a href='/news'>&nbsp;新闻&nbsp;</a>|<a href='/life'><font color=red>&nbsp;生活"
           "</font>&nbsp;</a>|<a href='http://example.org/' target='_blank'>&nbsp;外链&nbsp;</a>|"
           "<a href='/about'>&nbsp;关于&nbsp;</a>|"},
      {{"Zolt_ShowRootClass_Menu", {"/x/"}},
       "",
       menuHome + menuNews +
           "<a href=\\'/x/life\\' onMouseOver=\\'ShowMenu(menu2,100)\\'><font color=red>&nbsp;"
           "生活&nbsp;</font></a>|" +
           menuLinkOut + "<a href=\\'/x/about\\'>&nbsp;关于&nbsp;</a>|"},
      // A current root without subclasses has no menu hook.
      {showPath(12), ""},
      {{"Zolt_ShowRootClass_Menu", {"/x/"}},
       "",
       menuHome + menuNews +
           "<a href=\\'/x/life\\' onMouseOver=\\'ShowMenu(menu2,100)\\'>&nbsp;生活&nbsp;</a>|" +
           menuLinkOut + "<a href=\\'/x/about\\'><font color=red>&nbsp;关于&nbsp;</font></a>|"},
      {{"strRootClassMenu"},
       "",
       menuHome + menuNews +
           "<a href=\\'/x/life\\' onMouseOver=\\'ShowMenu(menu2,100)\\'>&nbsp;生活&nbsp;</a>|" +
           menuLinkOut + "<a href=\\'/x/about\\'><font color=red>&nbsp;关于&nbsp;</font></a>|"},
  };
  std::vector<ComponentCall> calls;
  for (const auto& c : cases) calls.push_back(c.call);
  // A single run of the component serves every call, which keeps the shared state that the cases
  // depend on.
  const test::ComponentPage page = test::callComponent(site.folder(), calls);
  expectCases(cases, page);
  // No events means none of the calls reported an error.
  EXPECT_TRUE(page.events.empty()) << page.events.dump();
}

// Ten children of class 12 (ids 21 to 30). The 8th is followed by <br> in place of the usual
// &nbsp;&nbsp;, and the 9th and 10th carry on after it.
TEST(ClassMenus, ChildListBreaksTheLineAfterEveryEighthChild) {
  test::SiteFixture site({.connect = false});
  test::addMenuTree(site);
  std::string rows;
  std::string expected;
  for (int i = 1; i <= 10; ++i) {
    const std::string id = std::to_string(20 + i);
    // Each row places 子i under parent 12 with OrderID i, and the expected list follows i in the
    // same order.
    rows += std::string(rows.empty() ? "" : ",") + "(" + id + ",'子" + std::to_string(i) +
            "',12,'0,12',1,4," + std::to_string(i) + ",0,0,'','about/" + id + "',2)";
    expected += "&nbsp;&nbsp;<a href='?Classid=" + id + "'>子" + std::to_string(i) + "</a>" +
                (i == 8 ? "<br>" : "&nbsp;&nbsp;");
  }
  site.sql(
      "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, OrderID,"
      " NextID, Child, LinkUrl, filepath, LayoutID) VALUES " +
      rows);
  const test::ComponentPage page = test::callComponent(site.folder(), {{"Zolt_ShowChild", {12}}});
  // Only one call is made, so the check reads calls[0].
  EXPECT_EQ(page.calls[0].written, expected);
}

TEST(ClassMenus, AnEmptyTreeInvitesToAddAClass) {
  // No tree is added, so every bar faces empty tables.
  test::SiteFixture site({.connect = false});
  const std::string none = "还没有任何栏目，请首先添加栏目。";
  // The administration bar writes the invitation, while the public bars return it. The child list
  // writes nothing, and the script is only its head and tail.
  const std::vector<Case> cases = {
      {{"Zolt_Admin_ShowRootClass"}, none},
      {{"Zolt_ShowChild", {1}}, ""},
      {{"Zolt_ShowRootClass"}, "", none},
      {{"Zolt_ShowRootClass_Menu", {"/"}}, "", none},
      {{"Zolt_MenuJS", {"/"}}, "", kScriptHead + kScriptTail},
  };
  std::vector<ComponentCall> calls;
  for (const auto& c : cases) calls.push_back(c.call);
  expectCases(cases, test::callComponent(site.folder(), calls));
}

TEST(ClassMenus, AClassIdThatIsNotANumberIsReportedBeforeAnyQuery) {
  test::SiteFixture site({.connect = false});
  test::addMenuTree(site);
  const test::ComponentPage page =
      test::callComponent(site.folder(), {{"Zolt_ShowChild", {"1 or 1=1"}},
                                          {"Zolt_ShowChild", {"0) union select 1,2,3 --"}}});
  for (const auto& call : page.calls) {
    // Each id that is not a number writes one error report. It begins with the type mismatch and
    // ends with the routine name, and the two calls log exactly two events.
    EXPECT_TRUE(call.written.starts_with(" Error Type mismatch")) << call.written;
    EXPECT_TRUE(call.written.ends_with(" Routine : zolcode.zolt_showchild")) << call.written;
  }
  EXPECT_EQ(page.events.size(), 2u);
}

// What the collector's current work and the administration bar leave in the component.
TEST(ClassMenus, ComponentStateReadAndWritten) {
  test::SiteFixture site;
  test::addMenuTree(site);
  // The frame is set directly, as the collector would set it. The file name becomes the prefix of
  // the administration links, and RootID 2 selects 生活, whose class id is 9.
  frame::Frame& frame = site.component().frame();
  frame.currentFileName = Variant(u"Admin_Class.asp");
  frame.currentClassId = Variant(10);
  frame.currentClass.RootID = Variant(2);

  site.call(u"Zolt_Admin_ShowRootClass");
  EXPECT_NE(site.takeResponse().find(
                u"<a href='Admin_Class.asp?Classid=9'><font color=red>生活</font></a> | "),
            std::u16string::npos);
  const auto& fragments = site.component().parts().fragments;
  EXPECT_EQ(fragments.adminMenus.highlightedClassId().integer(), 9);
  EXPECT_EQ(fragments.adminMenus.highlightedChild().integer(), 2);

  // Each Zolt_ShowChild call adds its children that have no subclasses to leafClasses, across
  // calls. Class 2 adds 上海 (7) but not 北京, which has 朝阳; class 3 adds 8, and class 9 adds 10 and
  // 11.
  site.call(u"Zolt_ShowChild", {Variant(2)});
  site.call(u"Zolt_ShowChild", {Variant(3)});
  site.call(u"Zolt_ShowChild", {Variant(9)});
  EXPECT_EQ(fragments.adminMenus.leafClasses(), u"7,8,10,11");
  EXPECT_NE(site.takeResponse().find(u"<a href='Admin_Class.asp?Classid=7'>上海</a>"),
            std::u16string::npos);

  // A current class: the home link is plain.
  EXPECT_TRUE(rt::text(site.call(u"Zolt_ShowRootClass"))
                  .starts_with(u"|<a href='/'>&nbsp;首页&nbsp;</a>|<a href='/news'>"));
  EXPECT_TRUE(rt::text(site.call(u"Zolt_ShowRootClass_Menu", {Variant(u"/")}))
                  .starts_with(u"|<a href=\\'/\\'>&nbsp;首页&nbsp;</a>|"));
}

// The first class of the whole menu opens its outside link in the same window; every later one
// opens a new window.
TEST(ClassMenus, OnlyTheVeryFirstMenuClassLinksOutInTheSameWindow) {
  test::SiteFixture site;
  test::addMenuTree(site);
  // Class 2 (国内) is the first entry of menu1, so its outside link gets no target. 外站 comes later
  // and keeps target='_blank'.
  site.sql("UPDATE ArticleClass SET LinkUrl='http://example.com/' WHERE ClassID=2");
  const std::u16string script = rt::text(site.call(u"Zolt_MenuJS", {Variant(u"/")}));
  EXPECT_NE(script.find(u"href='http://example.com/'>国内</a>"), std::u16string::npos);
  EXPECT_NE(script.find(u"href='http://example.net/' target='_blank'>外站</a>"),
            std::u16string::npos);
}

}  // namespace
}  // namespace vaxor
