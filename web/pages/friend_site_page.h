#pragma once
// FriendSiteReg.asp: the form where another site applies for a friend link (the invitation
// cells of the friend-link block point here). An application is stored as an unapproved
// FriendSite row, which no friend-link block shows until the operator approves it
// (`vaxor friends approve ID`).
//   FriendSiteReg.asp                  the form
//   FriendSiteReg.asp?Action=Code      the verification picture (a new code each time)
//   POST Action=Save                   stores the application

#include <string_view>

#include "host/local/local_page.h"

namespace vaxor::web {

// The session value that holds the code of the last verification picture shown.
inline constexpr std::u16string_view kFriendSiteCode = u"FriendSiteCode";

void friendSiteRegPage(LocalPage& page);

}  // namespace vaxor::web
