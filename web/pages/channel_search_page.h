#pragma once
// /User/Channel/ChannelSearch.asp: the channel search of the portal (vaxor.MySelf's
// ShowChannel) for the signed-in member: a preview of a search with its "add" button, or, with
// action=depage, the search added to the member's current page as a module.

#include "host/local/local_page.h"
#include "web/member_pages.h"

namespace vaxor::web {

inline constexpr std::u16string_view kChannelSearchPath = u"/User/Channel/ChannelSearch.asp";

void channelSearchPage(LocalPage& page, const MemberSite& site);

}  // namespace vaxor::web
