#pragma once
// Page titles of manually paged articles: an editor may begin a page with "[PageTitle," title
// "]"; the titles of all pages become a drop-down list of pages that takes the place of each
// page's mark, with that page chosen.

#include <string>
#include <string_view>

namespace vaxor::publish {

// One option of the list, "<option value=" address ">第" p "页 " title "</option>"; "" when
// the page has no title mark.
std::u16string pageTitleOption(std::u16string_view page, std::u16string_view number,
                               std::u16string_view address);
// The page with every copy of its title mark replaced by the list of `options`, page `number`
// chosen; "" when the page has no title mark.
std::u16string withPageTitleList(std::u16string_view page, std::u16string_view number,
                                 std::u16string_view options);
// Whether the page carries a complete title mark.
bool hasPageTitle(std::u16string_view page);

}  // namespace vaxor::publish
