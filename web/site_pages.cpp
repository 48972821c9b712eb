/*
 * Builds the table of handler pages. It adds four fixed pages under the site's dynamic folder,
 * every member and portal page bound to a MemberSite made from the database connection string, the
 * code picture served as uncached PNG bytes, and the channel search page.
 */
#include "web/site_pages.h"

#include <string>

#include "host/encoding.h"
#include "web/member_pages.h"
#include "web/pages/channel_search_page.h"
#include "web/pages/friend_site_page.h"
#include "web/pages/make_file_page.h"
#include "web/pages/portal_pages.h"
#include "web/pages/search_page.h"
#include "web/pages/vote_page.h"

namespace vaxor::web {

PageTable sitePages(const std::u16string& siteDatabase, std::string_view cgiPath) {
  PageTable pages;
  // The site's own dynamic pages below CgiPath, which the published pages link to.
  std::string folder(cgiPath);
  // The folder always starts and ends with a slash: "cgi" becomes "/cgi/", and an empty path
  // becomes "/".
  if (folder.empty() || folder.front() != '/') folder.insert(folder.begin(), '/');
  if (folder.back() != '/') folder += '/';
  pages.add(folder + "FriendSiteReg.asp", friendSiteRegPage);
  pages.add(folder + "MakeFileAndGoto.asp", makeFileAndGotoPage);
  pages.add(folder + "search.asp", searchPage);
  pages.add(folder + "vote.asp", votePage);
  // The member pages below /User/.
  MemberSite site{siteDatabase};
  for (const auto* list : {&memberPages(), &portalPages()}) {
    for (const MemberPage& page : *list) {
      // Each handler holds its own copy of site and of the run function, so it stays usable after
      // this function returns.
      pages.add(toUtf8(page.path), [site, run = page.run](LocalPage& p) { run(p, site); });
    }
  }
  pages.addBytes(toUtf8(kCodePicturePath), [](LocalPage& page) {
    page.response().head().contentType = u"image/png";
    page.response().head().headers.emplace_back(u"Cache-Control", u"no-store, no-cache");
    return memberCodePicture(page);
  });
  pages.add(toUtf8(kChannelSearchPath), [site](LocalPage& p) { channelSearchPage(p, site); });
  return pages;
}

}  // namespace vaxor::web
