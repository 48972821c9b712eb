#pragma once
// The member's portal below /User/: the portal page itself ("/User/", which sends a visitor who
// is not signed in to the login page) and the three pages its scripts ask in the background,
// UserPageCheck.asp (pages and tabs, the modules of a page), UserPage.asp (the catalogue and
// previews) and DePage.asp (adding and removing modules).

#include <string_view>
#include <vector>

#include "web/member_pages.h"

namespace vaxor::web {

// The markup of the portal page, below the web root.
inline constexpr std::u16string_view kPortalPageFile = u"/User/Portal.htm";

const std::vector<MemberPage>& portalPages();

}  // namespace vaxor::web
