/*
 * Tests the fragments that draw class, special-topic and layout choices as HTML option rows, over
 * the class tree from small_site.h. classLines builds the expected rows of that tree, with the
 * parts that change by display type passed in. Each call goes through OptionListsTest::call, which
 * returns and clears the response. The options part of the component remembers the layout of the
 * marked entry, read back through selectedLayoutId.
 */
#include <gtest/gtest.h>

#include "component/parts.h"
#include "fragments/option_lists.h"
#include "tests/fragments/small_site.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// The rows of the class tree, drawn, with the head each row gets.
std::u16string classLines(std::u16string_view head3, std::u16string_view head5,
                          std::u16string_view selected4, std::u16string_view mark3 = u"") {
  // A node with a following sibling gets ├ and passes │ down to its descendants, while a last
  // child gets └ and blanks. For example, 2 has NextID 3, so it gets ├ and 4 and 6 are drawn under
  // │. The outside link is marked "(外)".
  return u"<option value='1'>新闻</option>"
         u"<option value='2'>&nbsp;&nbsp;├&nbsp;国内</option>"
         u"<option value='4'" +
         std::u16string(selected4) +
         u">&nbsp;&nbsp;│&nbsp;&nbsp;└&nbsp;北京</option>"
         u"<option value='6'>&nbsp;&nbsp;│&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;└&nbsp;朝阳</option>" +
         std::u16string(head3) + u">&nbsp;&nbsp;└&nbsp;国际" + std::u16string(mark3) +
         u"</option>" + std::u16string(head5) + u">外链(外)</option>";
}

class OptionListsTest : public ::testing::Test {
 protected:
  OptionListsTest() { test::addClassTree(site); }
  std::u16string call(std::u16string_view method, Variant a, Variant b) {
    site.call(method, {std::move(a), std::move(b)});
    return site.takeResponse();
  }
  SiteFixture site;
};

TEST_F(OptionListsTest, ClassOptionsDrawTheTreeAndMarkTheCurrentClass) {
  // The display type decides how the closed class 3 (AddPurview -1) and the link 5 are valued.
  // Type 1 keeps their ids. Type 2 gives the link an empty value and type 3 gives it 0. Type 4
  // also gives 3 the value -1 and marks it " *". Type 0 puts the top-level choice first.
  struct Case {
    int showType;
    std::u16string expected;
  } cases[] = {
      {1, classLines(u"<option value='3'", u"<option value='5'", u" selected")},
      {2, classLines(u"<option value='3'", u"<option value=''", u" selected")},
      {3, classLines(u"<option value='3'", u"<option value='0'", u" selected")},
      {4, classLines(u"<option value='-1'", u"<option value='0'", u" selected", u" *")},
      {0, u"<option value='0'>无（作为一级栏目）</option>" +
              classLines(u"<option value='3'", u"<option value='5'", u" selected")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(u"Zolt_ShowClass_Option", Variant(c.showType), Variant(u"4")), c.expected)
        << c.showType;
  }
  // 13 is the LayoutID of class 4, the one marked selected.
  EXPECT_EQ(site.component().parts().fragments.options.selectedLayoutId().integer(), 13);
}

TEST_F(OptionListsTest, NamesAreTextInsideTheirOption) {
  site.sql("UPDATE ArticleClass SET ClassName='a</option><script>x()</script>' WHERE ClassID=1");
  site.sql("INSERT INTO Layout (LayoutID, LayoutName, LayoutType) VALUES (7, 'T<b>', 1)");
  // Class names and layout names are HTML-escaped, so markup in a name stays text inside its
  // option.
  EXPECT_NE(call(u"Zolt_ShowClass_Option", Variant(1), Variant(0))
                .find(u"<option value='1'>a&lt;/option&gt;&lt;script&gt;x()&lt;/script&gt;"
                      u"</option>"),
            std::u16string::npos);
  EXPECT_NE(call(u"Zolt_ShowLayout_Option", Variant(1), Variant(0))
                .find(u"<option value='7'>T&lt;b&gt;</option>"),
            std::u16string::npos);
}

TEST_F(OptionListsTest, DisplayTypeZeroWithNoParentMarksTheTopLevelChoice) {
  std::u16string out = call(u"Zolt_ShowClass_Option", Variant(0), Variant(0));
  EXPECT_TRUE(out.starts_with(u"<option value='0' selected>无（作为一级栏目）</option>"));
  // With a current id of 0, only the top-level choice is selected; no row after it carries "
  // selected".
  EXPECT_EQ(out.find(u" selected", out.find(u"</option>")), std::u16string::npos);
}

TEST_F(OptionListsTest, DisplayTypeFiveOnlyRemembersTheLayout) {
  // Type 5 writes nothing; it only stores the layout of class 2, which is 12.
  EXPECT_EQ(call(u"Zolt_ShowClass_Option", Variant(5), Variant(2)), u"");
  EXPECT_EQ(site.component().parts().fragments.options.selectedLayoutId().integer(), 12);
}

TEST_F(OptionListsTest, AnEmptyClassTableInvitesToAddOne) {
  site.sql("DELETE FROM ArticleClass");
  // With no classes, the list is a single prompt with an empty value, and type 5 still writes
  // nothing.
  EXPECT_EQ(call(u"Zolt_ShowClass_Option", Variant(0), Variant(0)),
            u"<option value=''>请先添加栏目</option>");
  EXPECT_EQ(call(u"Zolt_ShowClass_Option", Variant(5), Variant(0)), u"");
}

TEST_F(OptionListsTest, ACurrentIdThatIsNotANumberIsReported) {
  // A non-numeric current id fails the call, and the failure report takes the place of the
  // options. reportedAs gives the report's fixed tail.
  std::u16string out = call(u"Zolt_ShowClass_Option", Variant(1), Variant(u"1 or 1=1"));
  EXPECT_TRUE(out.starts_with(u" Error ")) << test::u8(out);
  EXPECT_TRUE(out.ends_with(test::reportedAs(u"zolcode.zolt_showclass_option")));
}

TEST_F(OptionListsTest, SpecialOptionsFormACompleteSelect) {
  // Topic 9 is a link, so its option gets an empty value. Selecting 8 marks its row and stores its
  // LayoutID, 22.
  site.sql(
      "INSERT INTO SpecialClass (Specialid, ClassName, RootID, OrderID, Depth, NextID, LinkUrl,"
      " LayoutID) VALUES (7,'奥运',1,0,0,0,'',21), (8,'赛程',1,1,1,0,'',22),"
      " (9,'链接',2,0,0,0,'http://x/',0)");
  EXPECT_EQ(call(u"Zolt_ShowSpecial_Option", Variant(2), Variant(8)),
            u"<select name='SpecialID' id='SpecialID'><option value='0'>不属于任何专题</option>"
            u"<option value='7'>奥运</option>"
            u"<option value='8' selected>&nbsp;&nbsp;└&nbsp;赛程</option>"
            u"<option value=''>链接(外)</option></select>            ");
  EXPECT_EQ(site.component().parts().fragments.options.selectedLayoutId().integer(), 22);
  site.sql("DELETE FROM SpecialClass");
  // With no topics, the "not in any topic" choice is selected because the current id is 0.
  EXPECT_EQ(call(u"Zolt_ShowSpecial_Option", Variant(1), Variant(0)),
            u"<select name='SpecialID' id='SpecialID'><option value='0' selected>"
            u"不属于任何专题</option></select>            ");
}

TEST_F(OptionListsTest, LayoutOptionsMarkTheBoundTemplate) {
  // The rows are inserted out of order to show that the output comes sorted by id and filtered by
  // LayoutType. Type 2 gives 2 and 3, and the text "3" still selects 3. Type 9 matches nothing and
  // leaves only the empty choice.
  site.sql(
      "INSERT INTO Layout (LayoutID, LayoutName, LayoutType) VALUES (3,'文章页',2), (1,'首页',1),"
      " (2,'列表页',2)");
  EXPECT_EQ(call(u"Zolt_ShowLayout_Option", Variant(2), Variant(u"3")),
            u"<select name='LayoutID' id='LayoutID'><option value=''>无捆绑模板</option>"
            u"<option value='2'>列表页</option><option value='3' selected>文章页</option>"
            u"</select>");
  EXPECT_EQ(call(u"Zolt_ShowLayout_Option", Variant(9), Variant(1)),
            u"<select name='LayoutID' id='LayoutID'><option value=''>无捆绑模板</option>"
            u"</select>");
  // A non-numeric type is reported, just as a bad id is for the class list.
  std::u16string out = call(u"Zolt_ShowLayout_Option", Variant(u"2 or 1=1"), Variant(1));
  EXPECT_TRUE(out.starts_with(u" Error ")) << test::u8(out);
  EXPECT_TRUE(out.ends_with(test::reportedAs(u"zolcode.zolt_showlayout_option")));
  // Zolt_ShowLayout_Select writes nothing for this path.
  site.call(u"Zolt_ShowLayout_Select", {Variant(u"/x.htm")});
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(OptionListsTest, AClassDeeperThanTheTreeAllowsIsReported) {
  // A depth of 21 makes the drawing fail, and the output ends with that routine's report.
  site.sql("UPDATE ArticleClass SET Depth=21 WHERE ClassID=6");
  std::u16string out = call(u"Zolt_ShowClass_Option", Variant(1), Variant(0));
  EXPECT_TRUE(out.ends_with(test::reportedAs(u"zolcode.zolt_showclass_option"))) << test::u8(out);
}

}  // namespace
}  // namespace vaxor
