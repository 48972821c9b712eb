/*
 * Builds the two search forms. Zolt_ShowSearch assembles the published box into the caller's
 * strsearch, and Zolt_ShowSearchForm writes the administration form straight to the response. Both
 * first repair ShowType to 1..3 with 1 as default, writing it back to the caller. Both take the
 * advanced form's class list from OptionLists::classOptions. Display type 3 differs between them:
 * the published box leaves only the empty form, while the administration form is a compact form
 * with a blank hidden Classid.
 */
#include "fragments/search_forms.h"

#include <string_view>

#include "fragments/numbers.h"
#include "fragments/option_lists.h"
#include "frame/frame.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

constexpr std::u16string_view kTitleOption = u"<option value='Title' selected>信息标题</option>";
constexpr std::u16string_view kContentOption = u"<option value='Content'>信息内容</option>";
constexpr std::u16string_view kAuthorOption = u"<option value='Author'>信息作者</option>";
constexpr std::u16string_view kEditorOption = u"<option value='Editor'>编辑姓名</option>";
constexpr std::u16string_view kAllClasses =
    u"<select name='Classid'><option value=''>所有栏目</option>";
constexpr std::u16string_view kFormEnd = u"</td></tr></form></table>";

// Appends to the caller's variable in place, so that a failure leaves what was built.
std::u16string& textOf(Variant& value) {
  // A non-string value is first replaced by its text, so the returned reference points into the
  // value's own string.
  if (!value.isString()) value = Variant(rt::text(value));
  return value.str();
}

}  // namespace

void SearchForms::Zolt_ShowSearch(Variant& strsearch, const Variant& Action, Variant& ShowType) {
  frame_.guard(u"zolcode.zolt_showsearch", [&] {
    // E.g. ShowType 7 or "x" becomes 1, both here and in the caller's variable.
    const int32_t showType = repairInRange(ShowType, 1, 3, 1);
    strsearch = Variant(u"<table border='0' cellpadding='0' cellspacing='0'>");
    // out aliases strsearch's string, so each append below lands in the caller's variable at once.
    std::u16string& out = textOf(strsearch);
    // The form name is the site path followed by SearchForm.
    out += u"<form method='Get' name='" + attributeText(rt::text(frame_.config.SitePath)) +
           u"SearchForm' action='" + attributeText(rt::text(Action)) + u"'>";
    out += u"<tr><td height='28' align='center'>";
    if (showType == 1) {
      out +=
          u"<input type='text' name='keyword'  size='15' value='关键字' maxlength='50' "
          u"onFocus='this.select();'>&nbsp;";
      out += u"<input type='hidden' name='field' value='Title'>";
      out += u"<input type='submit' name='Submit'  value='搜索'>";
      out += u"<br><br>高级搜索";
    } else if (showType == 2) {
      out += u"<select name='Field' size='1'>";
      out += kTitleOption;
      out += kContentOption;
      out += kAuthorOption;
      out += kEditorOption;
      out += u"</select>&nbsp;";
      out += kAllClasses;
      // Display type 1 with no selected row lists every class with its own id as value.
      out += options_.classOptions(1, std::nullopt);
      out +=
          u"</select>&nbsp;<input type='text' name='keyword'  size='20' value='关键字' "
          u"maxlength='50' onFocus='this.select();'>&nbsp;";
      out += u"<input type='submit' name='Submit'  value=' 搜索'>";
    }
    out += kFormEnd;
  });
}

bool SearchForms::mayChooseEditor() const {
  // A missing or non-numeric session purview refuses the editor field. Lower numbers are stronger,
  // so any level up to 4 qualifies.
  auto purview = wholeNumber(frame_.session().get(u"purview"));
  return purview && *purview <= 4;
}

void SearchForms::Zolt_ShowSearchForm(const Variant& Action, Variant& ShowType) {
  frame_.guard(u"zolcode.zolt_showsearchform", [&] {
    const int32_t showType = repairInRange(ShowType, 1, 3, 1);
    Response& response = frame_.response();
    response.Write(u"<table border='0' cellpadding='0' cellspacing='0'>");
    response.Write(u"<form method='Get' name='SearchForm' action='" +
                   attributeText(rt::text(Action)) + u"' target='content' >");
    response.Write(u"<tr><td align='center'>");
    constexpr std::u16string_view keywordBox =
        u"<input type='text' name='keyword'  size='20' value='关键字' maxlength='50' "
        u"onFocus='this.select();'>";
    constexpr std::u16string_view submit = u"<input type='submit' name='Submit'  value='搜索'>";
    // Read once, before the branches, though only types 2 and 3 use it.
    const bool editor = mayChooseEditor();
    if (showType == 1) {
      response.Write(u"<input type='hidden' name='field' value='Title'>");
      response.Write(keywordBox);
      response.Write(submit);
      response.Write(u"<br>高级搜索");
    } else if (showType == 2) {
      response.Write(u"<select name='Field' size='1'>");
      response.Write(kTitleOption);
      response.Write(kContentOption);
      response.Write(kAuthorOption);
      if (editor) response.Write(kEditorOption);
      response.Write(u"</select>");
      response.Write(kAllClasses);
      // Selected id 0 rather than nullopt: only a class row whose id equals 0 would be marked.
      response.Write(options_.classOptions(1, 0));
      response.Write(u"</select>");
      response.Write(keywordBox);
      response.Write(submit);
    } else {
      response.Write(u"<select class='SmallInput' name='Field' size='1'>");
      response.Write(u"<optgroup label=\"文章信息\">");
      response.Write(kTitleOption);
      response.Write(kContentOption);
      response.Write(kAuthorOption);
      if (editor) response.Write(kEditorOption);
      response.Write(u"</optgroup>");
      response.Write(u"</select>");
      // Type 3 has no class chooser; the empty hidden Classid still sends the field with the Get
      // query.
      response.Write(u"<input type='hidden' name='Classid' value=''>");
      response.Write(
          u"<input class='SmallInput' type='text' name='keyword'  size='20' "
          u"value='关键字' maxlength='50' onFocus='this.select();'>");
      response.Write(u"<input class='SmallInput' type='submit' name='Submit'  value='搜索'>");
    }
    response.Write(kFormEnd);
  });
}

}  // namespace vaxor::fragments
