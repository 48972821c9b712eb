#pragma once
// The tab bar of a member's portal pages: one tab per page, the current one marked, and the
// link that adds a page.

#include <optional>
#include <string>
#include <vector>

#include "portal/page_list.h"

namespace vaxor::portal {

// The cookies that decide the current tab, as the request sees them.
struct TabCookies {
  std::u16string current;       // JXUserPage: the number of the page shown
  std::u16string deleted;       // JXDelUserPage: the number of the page deleted last
  std::u16string afterDeleted;  // dJXDelUserPage: the page to show after that deletion
};

struct TabBar {
  std::u16string markup;
  // The number of the page that became current, when the cookie JXUserPage must change: the
  // first page on a first visit, or the replacement of the page just deleted.
  std::optional<std::u16string> currentPage;
};

TabBar tabBar(const std::vector<PortalPage>& pages, const TabCookies& cookies);

}  // namespace vaxor::portal
