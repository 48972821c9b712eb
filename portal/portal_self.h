#pragma once
// "vaxor.MySelf" with the personal portal: the member class of member/ plus the member's portal
// pages and their tab bar. Every portal action works on the signed-in member only; without one
// it answers nothing and changes nothing.

#include <string>
#include <string_view>

#include "host/http/fetch_policy.h"
#include "member/myself.h"

namespace vaxor::portal {

class PortalSelf : public member::MySelf {
 public:
  const MemberDirectory& members() const override;

  // "action" of the request: adduserpage, deluserpage and upuserpage (with "zid", a tab
  // position, and "userpagename"), showuserpage, seluserpagecon; anything else does nothing.
  void UserPageCheck();
  // Writes the tab bar of the member's pages.
  void showuserpage();
  // Writes the module boxes of one page: the request's "id", else the current page.
  void seluserpagecon();

  // The catalogue ("parentid", "depth"), the preview of a catalogue module ("showpath" with
  // "modelid") or of any feed address ("showxml" with "XMLUrl").
  void UserPage();
  // Adds a feed ("addxml" with "XMLUrl") or a catalogue module ("add" with "modelid") to the
  // current page and answers its box, or removes a module of that page ("del" with "id").
  void DePage();

  // The items of the feed at `url` (a path of the site or an absolute address), cut to `lenth`
  // characters when that is a number above 0; a short message when the feed cannot be read.
  std::u16string getXML(std::u16string_view url, const Variant& lenth) const;
  // The document at `url` (a "Microsoft.XMLDOM"); an empty one when it cannot be read.
  Variant getUXML(std::u16string_view url) const;
  // The answer to a GET of `url` as text, or its body as bytes of the default code page.
  // A request that gets no whole answer raises.
  std::u16string ZQcnGet(std::u16string_view url) const;
  std::u16string getHtml(std::u16string_view url) const;
  // Bytes of the default code page (an array of byte values) as text.
  static std::u16string bytes2BSTR(const Variant& bytes);

  // The address a feed of the catalogue is read from: `layoutpath` itself when it is absolute,
  // else the site's own address and the path, every "../" written as "/".
  std::u16string catalogueFeedAddress(std::u16string_view layoutpath) const;

  // A cookie as this request sees it: the value the page set earlier in the same request, else
  // the one the browser sent. (A deletion writes cookies that the tab bar drawn in the same
  // request reads.)
  std::u16string pageCookie(std::u16string_view name) const;

 private:
  // The signed-in member's UserID as a whole number, or "" when nobody is signed in.
  std::u16string memberId() const;
  // The number of the member's current page: the cookie JXUserPage, else the first page of the
  // list, which then becomes the cookie. A cookie that is no whole number raises 13.
  std::u16string currentPage();
  // A feed's items, or the message of a feed that cannot be read.
  std::u16string feedItems(std::u16string_view url, long cut) const;
  // The body of a prepared block's box: the items of the catalogue module `modelid`, the link
  // to all of it, the end of the box.
  std::u16string preparedBlockBody(std::u16string_view modelid) const;
  const http::FetchPolicy& fetchPolicy() const;
};

}  // namespace vaxor::portal
