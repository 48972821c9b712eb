/*
 * Tests the location paths. Zolt_ShowPath returns its path and class folder through its first two
 * arguments and leaves the shown class in the frame; Zolt_ShowPath2 and Zolt_Admin_ShowPath write
 * their paths to the response. Each test gets a fresh class tree from the fixture constructor. Ids
 * that are not numbers, missing classes and missing or closed specials end in reports, error pages
 * or a thrown ScriptError, which these tests check.
 */
#include <gtest/gtest.h>

#include "component/parts.h"
#include "frame/frame.h"
#include "tests/fragments/small_site.h"

namespace vaxor {
namespace {

using test::SiteFixture;

class LocationPathTest : public ::testing::Test {
 protected:
  LocationPathTest() { test::addClassTree(site); }
  struct Path {
    std::u16string path;
    Variant folder;
  };
  // Both output slots start as "old", so a test can see whether the call overwrote them. The link
  // type is inserted as is into each anchor, and the separator is " >> ".
  Path showPath(Variant classid, std::u16string_view linkType = u"target=_blank",
                Variant special = Variant(-9)) {
    std::vector<Variant> args{Variant(u"old"),    Variant(u"old"),  std::move(classid),
                              std::move(special), Variant(u" >> "), Variant(linkType)};
    site.call(u"Zolt_ShowPath", args);
    return {rt::text(args[0]), args[1]};
  }
  // Returns the response written by the call and clears it for the next check.
  std::u16string write(std::u16string_view method, std::vector<Variant> args) {
    site.call(method, args);
    return site.takeResponse();
  }
  SiteFixture site;
};

TEST_F(LocationPathTest, PathsOfTopSecondAndThirdLevelClasses) {
  const std::u16string news = u"<a href='/news/index.htm' target=_blank>新闻</a>";
  const std::u16string china = u"<a href='/news/china/index.shtml' target=_blank>国内</a>";
  struct Case {
    int classid;
    std::u16string path;
    std::u16string folder;
  } cases[] = {
      {1, u" >> " + news, u"news"},
      {3, u" >> " + news + u" >> 国际", u"news/world"},
      {4,
       u" >> " + news + u" >> " + china +
           u" >> <a href='/news/china/bj/index.htm' target=_blank>北京</a>",
       u"news/china/bj"},
      {6,
       u" >> " + news + u" >> " + china +
           u" >> <a href='/news/china/bj/index.htm' target=_blank>北京</a> >> "
           u"<a href='/news/china/bj/cy/index.html' target=_blank>朝阳</a>",
       u"news/china/bj/cy"},
  };
  // Each call overwrites the current class, so after the loop the frame holds class 6 (朝阳).
  for (const auto& c : cases) {
    Path p = showPath(Variant(c.classid));
    EXPECT_EQ(p.path, c.path) << c.classid;
    EXPECT_EQ(rt::text(p.folder), c.folder);
  }
  const frame::CurrentClass& current = site.component().frame().currentClass;
  EXPECT_EQ(current.ClassName.str(), u"朝阳");
  EXPECT_EQ(current.RootID.integer(), 1);
  EXPECT_EQ(current.ParentPath.str(), u"0,1,2,4");
  EXPECT_EQ(current.LayoutID.integer(), 14);
  // The path is returned through the argument; nothing is written to the response.
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(LocationPathTest, LinkTypeZeroGivesPlainNames) {
  // Link type "0" gives names without anchors. Class id 0 or an empty id gives an empty path.
  EXPECT_EQ(showPath(Variant(4), u"0").path, u" >> 新闻 >> 国内 >> 北京");
  EXPECT_EQ(showPath(Variant(0)).path, u"");
  EXPECT_EQ(showPath(Variant()).path, u"");
}

TEST_F(LocationPathTest, AMissingClassShowsTheErrorPageAndEndsTheRequest) {
  // A class that does not exist writes an error page and throws PassThrough to end the request. It
  // sets FoundErr and logs no event.
  try {
    showPath(Variant(99));
    FAIL() << "the request went on";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::PassThrough);
  }
  std::u16string page = site.takeResponse();
  EXPECT_TRUE(page.starts_with(u"<html>"));
  EXPECT_NE(page.find(u"<br><li>找不到指定的栏目</li></td>"), std::u16string::npos);
  EXPECT_TRUE(site.page().events().empty());
  EXPECT_TRUE(site.component().frame().FoundErr);
}

TEST_F(LocationPathTest, RequestIdsThatAreNotNumbersAreReportedNotQueried) {
  for (auto bad : {u"1 or 1=1", u"1; delete from ArticleClass"}) {
    Path p = showPath(Variant(bad));
    // The path is left as "old", so no query result reached it. The four bad inputs log four
    // events in all.
    EXPECT_EQ(p.path, u"old");
    EXPECT_TRUE(site.takeResponse().ends_with(test::reportedAs(u"zolcode.zolt_showpath")));
  }
  EXPECT_TRUE(write(u"Zolt_ShowPath2", {Variant(u"0,1) or (1=1"), Variant(u"x"), Variant(2)})
                  .ends_with(test::reportedAs(u"zolcode.zolt_showpath2")));
  EXPECT_TRUE(write(u"Zolt_Admin_ShowPath",
                    {Variant(u"a.asp"), Variant(u"根"), Variant(u"4 or 1=1"), Variant(u"北京"),
                     Variant(2), Variant(u"0,1,2"), Variant(2), Variant(u""), Variant(u"")})
                  .ends_with(test::reportedAs(u"zolcode.zolt_admin_showpath")));
  EXPECT_EQ(site.page().events().size(), 4u);
}

TEST_F(LocationPathTest, SpecialPartLinksTheSpecial) {
  site.sql(
      "INSERT INTO Layout (LayoutID, LayoutName) VALUES (30,'专题模板');"
      "INSERT INTO Special (SpecialID, SpecialName, LayoutID) VALUES (7,'奥运',30)");
  // The link type "0" shows up as raw text inside the special's anchor. The special's layout name
  // and page title are kept for later reads.
  EXPECT_EQ(showPath(Variant(3), u"0", Variant(7)).path,
            u" >> 新闻 >> 国际 >> <font color=blue>[专题]</font><a href='/ShowSpecial.asp?"
            u"SpecialID=7' 0>奥运</a>");
  const auto& fragments = site.component().parts().fragments;
  EXPECT_EQ(fragments.path.currentSpecial().LayoutName.str(), u"专题模板");
  EXPECT_EQ(fragments.path.pageTitle(), u" >> [专题]奥运");
  // Special 8 does not exist, so the same error page as for a missing class follows.
  EXPECT_THROW(showPath(Variant(3), u"0", Variant(8)), ScriptError);
  EXPECT_NE(site.takeResponse().find(u"<li>找不到指定的栏目</li>"), std::u16string::npos);

  // A special closed even to the strongest viewer ends the request without an error page.
  site.sql("UPDATE Special SET BrowsePurview=-1 WHERE SpecialID=7");
  EXPECT_THROW(showPath(Variant(3), u"0", Variant(7)), ScriptError);
  EXPECT_EQ(site.takeResponse(), u"");
  EXPECT_TRUE(
      site.component().frame().ErrMsg.ends_with(u"<br><li>对不起，你没有浏览本专题的权限！</li>"));
  EXPECT_TRUE(site.page().events().empty());
}

TEST_F(LocationPathTest, PlainPathOfTheAdministrationPages) {
  // The parent path "0,1,2" names 新闻 and 国内, then the given name follows, or nothing when it is
  // empty. With depth 0 only the name is shown, whatever the path.
  EXPECT_EQ(write(u"Zolt_ShowPath2", {Variant(u"0,1,2"), Variant(u"北京"), Variant(2)}),
            u"新闻 > 国内 > 北京");
  EXPECT_EQ(write(u"Zolt_ShowPath2", {Variant(u"0,1,2"), Variant(u""), Variant(2)}),
            u"新闻 > 国内");
  EXPECT_EQ(write(u"Zolt_ShowPath2", {Variant(u"junk"), Variant(u"北京"), Variant(0)}), u"北京");
}

TEST_F(LocationPathTest, AdministrativePathWithSearchDescription) {
  const std::u16string head =
      u"您现在的位置：&nbsp;<a href='list.asp'>信息管理</a>&nbsp;&gt;&gt;&nbsp;";
  // The arguments are page, title, class id, class name, parent id, parent path, depth, keyword
  // and search field.
  auto adminPath = [&](Variant classid, Variant parentId, std::u16string_view keyword,
                       std::u16string_view field) {
    return write(
        u"Zolt_Admin_ShowPath",
        {Variant(u"list.asp"), Variant(u"信息管理"), std::move(classid), Variant(u"北京"),
         std::move(parentId), Variant(u"0,1,2"), Variant(2), Variant(keyword), Variant(field)});
  };
  EXPECT_EQ(adminPath(Variant(4), Variant(2), u"", u""),
            head +
                u"<a href='list.asp?Classid=1'>新闻</a>&nbsp;&gt;&gt;&nbsp;"
                u"<a href='list.asp?Classid=2'>国内</a>&nbsp;&gt;&gt;&nbsp;"
                u"<a href='list.asp?Classid=4'>北京</a>");
  // Class id 0 without a keyword shows 所有信息.
  EXPECT_EQ(adminPath(Variant(0), Variant(0), u"", u""), head + u"所有信息");
  struct Case {
    std::u16string_view field, description;
  } cases[] = {
      {u"Title", u"标题中含有 <font color=red>奥运</font> 的信息"},
      {u"Content", u"内容含有 <font color=red>奥运</font> 的信息"},
      {u"Author", u"作者姓名中含有 <font color=red>奥运</font> 的信息"},
      {u"Editor", u"编辑姓名中含有 <font color=red>奥运</font> 的信息"},
      {u"other", u"标题中含有 <font color=red>奥运</font> 的信息"},
  };
  // Each field picks its own description, and an unknown field falls back to the title wording.
  for (const auto& c : cases) {
    EXPECT_EQ(adminPath(Variant(0), Variant(0), u"奥运", c.field),
              head + std::u16string(c.description));
  }
  // Class 1 with parent 0 shows one link labelled with the passed name 北京, followed by the search
  // description.
  EXPECT_EQ(adminPath(Variant(1), Variant(0), u"奥运", u"Title"),
            head +
                u"<a href='list.asp?Classid=1'>北京</a>&nbsp;&gt;&gt;&nbsp;"
                u"标题中含有 <font color=red>奥运</font> 的信息");
}

}  // namespace
}  // namespace vaxor
