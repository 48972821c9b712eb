/*
 * Finds the first "[PageTitle,...]" mark of a page and turns it into one option of a page list,
 * or, in the page itself, into a drop-down list of all pages with the current one selected.
 */
#include "publish/page_titles.h"

#include <optional>

#include "host/runtime.h"

namespace vaxor::publish {
namespace {

constexpr std::u16string_view kMark = u"[PageTitle,";

// The first mark, from "[PageTitle," through the first "]" after it.
std::optional<std::u16string_view> titleMark(std::u16string_view page) {
  std::size_t begin = page.find(kMark);
  if (begin == std::u16string_view::npos) return std::nullopt;
  // The search for "]" starts after the prefix, so a mark that is never closed counts as no mark
  // at all.
  std::size_t end = page.find(u']', begin + kMark.size());
  if (end == std::u16string_view::npos) return std::nullopt;
  return page.substr(begin, end - begin + 1);
}

}  // namespace

bool hasPageTitle(std::u16string_view page) {
  return titleMark(page).has_value();
}

std::u16string pageTitleOption(std::u16string_view page, std::u16string_view number,
                               std::u16string_view address) {
  auto mark = titleMark(page);
  if (!mark) return u"";
  // Strips the prefix and the closing bracket, leaving the title; "[PageTitle,Intro]" gives
  // "Intro".
  std::u16string title = rt::Replace(rt::Replace(*mark, kMark, u""), u"]", u"");
  return u"<option value=" + std::u16string(address) + u">第" + std::u16string(number) + u"页 " +
         title + u"</option>";
}

std::u16string withPageTitleList(std::u16string_view page, std::u16string_view number,
                                 std::u16string_view options) {
  auto mark = titleMark(page);
  if (!mark) return u"";
  const std::u16string numbered = u">第" + std::u16string(number) + u"页";
  std::u16string list =
      u"<select name='name' onchange='location.href = "
      u"this.options[this.selectedIndex].value;'>" +
      rt::Replace(options, numbered, u" selected" + numbered) + u"</select>";
  return rt::Replace(page, *mark, list);
}

}  // namespace vaxor::publish
