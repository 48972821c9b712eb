#pragma once
// "vaxor.MySelf" with the personal portal: the member class of member/ plus the member's portal
// pages and their tab bar. Every portal action works on the signed-in member only; without one
// it answers nothing and changes nothing.

#include <string>
#include <string_view>

#include "member/myself.h"

namespace vaxor::portal {

class PortalSelf : public member::MySelf {
 public:
  const MemberDirectory& members() const override;

  // "action" of the request: adduserpage, deluserpage and upuserpage (with "zid", a tab
  // position, and "userpagename"), showuserpage; anything else does nothing.
  void UserPageCheck();
  // Writes the tab bar of the member's pages.
  void showuserpage();

  // A cookie as this request sees it: the value the page set earlier in the same request, else
  // the one the browser sent. (A deletion writes cookies that the tab bar drawn in the same
  // request reads.)
  std::u16string pageCookie(std::u16string_view name) const;

 private:
  // The signed-in member's UserID as a whole number, or "" when nobody is signed in.
  std::u16string memberId() const;
};

}  // namespace vaxor::portal
