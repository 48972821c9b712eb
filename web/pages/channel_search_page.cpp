#include "web/pages/channel_search_page.h"

namespace vaxor::web {

// Signs the member in from the cookie first, then lets vaxor.MySelf's ShowChannel write the whole
// page.
void channelSearchPage(LocalPage& page, const MemberSite& site) {
  signInFromCookie(page.context(), site);
  page.createObject(u"vaxor.MySelf")->invoke(u"ShowChannel", CallKind::Method, {});
}

}  // namespace vaxor::web
