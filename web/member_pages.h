#pragma once
// The member pages of a site below /User/, as handler functions of the web host. Each page first
// runs the glue of the site's own pages: the session learns the site database ("StrCon") and
// the signed-in member ("VBUserID", "VBUserName"), taken from the login cookie and checked
// against the member row (its current login token, the lock flag) on every request; then the
// page runs its vaxor.MySelf method.

#include <string>
#include <string_view>
#include <vector>

#include "host/local/local_page.h"

namespace vaxor::web {

// What the member pages need to know of the site.
struct MemberSite {
  std::u16string connectionString;  // of the site database, as pages put it into "StrCon"
};

// Runs the glue for one request: "StrCon", and the signed-in member or none.
void signInFromCookie(ScriptingContext& context, const MemberSite& site);

// A member page that answers text through the page's response. The web host adds each to its
// table of handler pages with the site's connection string:
//   pages.add(path, [site](LocalPage& page) { run(page, site); });
struct MemberPage {
  std::u16string_view path;  // web path, compared ignoring case
  void (*run)(LocalPage& page, const MemberSite& site);
};
// UserRegist.asp, UserCheck.asp, UserModify.asp and the footer script inc/Config.asp.
const std::vector<MemberPage>& memberPages();

// "/User/Inc/Code.asp": a new verification code in the session, answered as this PNG picture
// (to be sent as "image/png", not to be cached).
inline constexpr std::u16string_view kCodePicturePath = u"/User/Inc/Code.asp";
std::string memberCodePicture(LocalPage& page);

}  // namespace vaxor::web
