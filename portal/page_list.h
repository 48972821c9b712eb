#pragma once
// A member's list of portal pages as [User].UserPage keeps it: for each page "|", its name, "§"
// and its number, in tab order ("|新建页1§1|新建页3§3"). Page numbers name pages for good (the
// modules of a page hang on its number); tab positions count from 1 and move when pages go.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::portal {

struct PortalPage {
  std::u16string name;
  std::u16string number;
};

// The list of a new member, and what an emptied list becomes.
inline constexpr std::u16string_view kFirstPageList = u"|新建页1§1";

// The pages of a list text; an empty text has none.
std::vector<PortalPage> parsePageList(std::u16string_view text);
std::u16string formatPageList(const std::vector<PortalPage>& pages);

// A page name as the list can hold it: "|" and "§" would split the list, so they are dropped.
std::u16string storablePageName(std::u16string_view name);

// Appends "新建页<count>" numbered one above the last page: the count follows that of the last
// page named with 新建页 (its last two characters when they are a number, else its last one; a
// name that ends in no digit counts as 0), or is 1 when no name has 新建页. An empty list gets
// the first page.
void addPage(std::vector<PortalPage>& pages);

// What deleting the page at a tab position did.
struct Deletion {
  std::u16string deletedNumber;  // the number of the page that went
  std::u16string nextNumber;     // the page to show instead
};
// Removes the page at `position` (1 to n); nullopt, and nothing changed, for a position outside.
// The page to show instead is the next one, the previous one for the last tab, and page 1 when
// it was the only page; an emptied list gets the first page again.
std::optional<Deletion> deletePage(std::vector<PortalPage>& pages, long position);

// Gives the page at `position` the name (already made safe for markup); false for a position
// outside the list.
bool renamePage(std::vector<PortalPage>& pages, long position, std::u16string_view name);

}  // namespace vaxor::portal
