#include "web/site_pages.h"

#include <string>

#include "web/pages/friend_site_page.h"
#include "web/pages/make_file_page.h"
#include "web/pages/search_page.h"
#include "web/pages/vote_page.h"

namespace vaxor::web {

PageTable sitePages(std::string_view cgiPath) {
  PageTable pages;
  // The site's own dynamic pages below CgiPath, which the published pages link to.
  std::string folder(cgiPath);
  if (folder.empty() || folder.front() != '/') folder.insert(folder.begin(), '/');
  if (folder.back() != '/') folder += '/';
  pages.add(folder + "FriendSiteReg.asp", friendSiteRegPage);
  pages.add(folder + "MakeFileAndGoto.asp", makeFileAndGotoPage);
  pages.add(folder + "search.asp", searchPage);
  pages.add(folder + "vote.asp", votePage);
  return pages;
}

}  // namespace vaxor::web
