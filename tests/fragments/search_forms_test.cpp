/*
 * Tests the two search-form builders. Zolt_ShowSearch returns its form through its first argument
 * and may rewrite its display-type argument. Zolt_ShowSearchForm writes an admin form to the
 * response and chooses its fields by the session's purview. kHead, kTail, kFields and kEditor are
 * shared pieces from which each expected form is put together, and most tests first trim the class
 * tree to its two roots.
 */
#include <gtest/gtest.h>

#include "tests/fragments/small_site.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// The opening of the front-end form; the action attribute comes from the second argument.
constexpr std::u16string_view kHead =
    u"<table border='0' cellpadding='0' cellspacing='0'><form method='Get' name='/SearchForm' "
    u"action='/cgi/search.asp'><tr><td height='28' align='center'>";
constexpr std::u16string_view kTail = u"</td></tr></form></table>";
constexpr std::u16string_view kFields =
    u"<option value='Title' selected>信息标题</option><option value='Content'>信息内容</option>"
    u"<option value='Author'>信息作者</option>";
constexpr std::u16string_view kEditor = u"<option value='Editor'>编辑姓名</option>";

// The display type is passed in args and copied back afterwards, so the test can see if the method
// changed it. The "old" text in the first argument is replaced by the form.
std::u16string searchBox(SiteFixture& site, Variant& showType) {
  std::vector<Variant> args{Variant(u"old"), Variant(u"/cgi/search.asp"), showType};
  site.call(u"Zolt_ShowSearch", args);
  showType = args[2];
  return rt::text(args[0]);
}

TEST(SearchBox, QuickAdvancedAndBareForms) {
  SiteFixture site;
  test::addClassTree(site);
  // Removing the subclasses leaves roots 1 and 5, so the class select has exactly two rows after
  // "all classes".
  site.sql("DELETE FROM ArticleClass WHERE ClassID IN (2,3,4,6)");
  Variant quick(1), advanced(2), bare(3);
  // Type 1 is the quick box: one keyword input, with the search field fixed to Title by a hidden
  // input.
  EXPECT_EQ(searchBox(site, quick),
            std::u16string(kHead) +
                u"<input type='text' name='keyword'  size='15' value='关键字' maxlength='50' "
                u"onFocus='this.select();'>&nbsp;<input type='hidden' name='field' value='Title'>"
                u"<input type='submit' name='Submit'  value='搜索'><br><br>高级搜索" +
                std::u16string(kTail));
  // Type 2 adds the field select, with the editor field and no purview in the session, and the
  // class select.
  EXPECT_EQ(searchBox(site, advanced),
            std::u16string(kHead) + u"<select name='Field' size='1'>" + std::u16string(kFields) +
                std::u16string(kEditor) +
                u"</select>&nbsp;<select name='Classid'><option value=''>所有栏目</option>"
                u"<option value='1'>新闻</option><option value='5'>外链(外)</option>"
                u"</select>&nbsp;<input type='text' name='keyword'  size='20' value='关键字' "
                u"maxlength='50' onFocus='this.select();'>&nbsp;"
                u"<input type='submit' name='Submit'  value=' 搜索'>" +
                std::u16string(kTail));
  // Type 3 gives only the shell. The empty response shows that the form travels through the
  // argument only.
  EXPECT_EQ(searchBox(site, bare), std::u16string(kHead) + std::u16string(kTail));
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST(SearchBox, TheActionStaysInItsAttribute) {
  SiteFixture site;
  std::vector<Variant> args{Variant(u""), Variant(u"/s.asp' onsubmit='x()"), Variant(3)};
  site.call(u"Zolt_ShowSearch", args);
  // Quotes in the action become &#39; and angle brackets become entities, so the value stays
  // inside its single-quoted attribute.
  EXPECT_NE(rt::text(args[0]).find(u"action='/s.asp&#39; onsubmit=&#39;x()'>"),
            std::u16string::npos)
      << test::u8(rt::text(args[0]));
  site.call(u"Zolt_ShowSearchForm", {Variant(u"/a.asp'><b>"), Variant(3)});
  EXPECT_NE(site.takeResponse().find(u"action='/a.asp&#39;&gt;&lt;b&gt;' target='content' >"),
            std::u16string::npos);
}

TEST(SearchBox, AnUnknownDisplayTypeBecomesQuickSearchForTheCallerToo) {
  SiteFixture site;
  // 7, non-numeric text and Empty all fall back to the quick box, and the caller's variable is set
  // to 1.
  for (Variant showType : {Variant(7), Variant(u"abc"), Variant()}) {
    std::u16string box = searchBox(site, showType);
    EXPECT_NE(box.find(u"高级搜索"), std::u16string::npos);
    EXPECT_EQ(showType.integer(), 1);
  }
  // The text "3" is a valid type, and the caller's variable keeps it as text.
  Variant asText(u"3");
  searchBox(site, asText);
  EXPECT_EQ(asText.str(), u"3");
}

TEST(SearchBox, AnEmptyClassTableOffersToAddAClass) {
  SiteFixture site;
  Variant advanced(2);
  // With no classes, the class select carries the add-a-class prompt after the all-classes choice.
  EXPECT_NE(searchBox(site, advanced)
                .find(u"<option value=''>所有栏目</option><option value=''>请先添加栏目</option>"
                      u"</select>"),
            std::u16string::npos);
}

// Unlike searchBox, this form goes to the response, so it is read with takeResponse.
std::u16string searchForm(SiteFixture& site, int showType) {
  site.call(u"Zolt_ShowSearchForm", {Variant(u"list.asp"), Variant(showType)});
  return site.takeResponse();
}

TEST(AdminSearchForm, EditorFieldOnlyForClassEditorsAndStronger) {
  SiteFixture site;
  test::addClassTree(site);
  site.sql("DELETE FROM ArticleClass WHERE ClassID IN (2,3,4,6)");
  const std::u16string head =
      u"<table border='0' cellpadding='0' cellspacing='0'><form method='Get' name='SearchForm' "
      u"action='list.asp' target='content' ><tr><td align='center'>";
  const std::u16string keywordBox =
      u"<input type='text' name='keyword'  size='20' value='关键字' maxlength='50' "
      u"onFocus='this.select();'><input type='submit' name='Submit'  value='搜索'>";
  // Purview 4 lets the editor field show. Type 9 is unknown and gives the quick form, with "高级搜索"
  // after a single break.
  site.page().session().set(u"purview", Variant(4));
  EXPECT_EQ(searchForm(site, 9), head + u"<input type='hidden' name='field' value='Title'>" +
                                     keywordBox + u"<br>高级搜索" + std::u16string(kTail));
  EXPECT_EQ(searchForm(site, 2),
            head + u"<select name='Field' size='1'>" + std::u16string(kFields) +
                std::u16string(kEditor) +
                u"</select><select name='Classid'><option value=''>所有栏目</option>"
                u"<option value='1'>新闻</option><option value='5'>外链(外)</option></select>" +
                keywordBox + std::u16string(kTail));
  // Type 3 puts the fields in an optgroup, styles the inputs with SmallInput, and fixes Classid to
  // empty through a hidden input.
  EXPECT_EQ(searchForm(site, 3),
            head +
                u"<select class='SmallInput' name='Field' size='1'><optgroup label=\"文章信息\">" +
                std::u16string(kFields) + std::u16string(kEditor) +
                u"</optgroup></select><input type='hidden' name='Classid' value=''>"
                u"<input class='SmallInput' type='text' name='keyword'  size='20' value='关键字' "
                u"maxlength='50' onFocus='this.select();'><input class='SmallInput' "
                u"type='submit' name='Submit'  value='搜索'>" +
                std::u16string(kTail));
  // Purview "5", given as text, drops the editor field from both the type 2 and type 3 forms,
  // while the other fields stay.
  site.page().session().set(u"purview", Variant(u"5"));
  for (int showType : {2, 3}) {
    std::u16string form = searchForm(site, showType);
    EXPECT_EQ(form.find(kEditor), std::u16string::npos);
    EXPECT_NE(form.find(kFields), std::u16string::npos);
  }
}

}  // namespace
}  // namespace vaxor
