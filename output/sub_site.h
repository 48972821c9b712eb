#pragma once
// Sub-sites: a top-level class served under a domain and folder of its own. GetChildSiteInfo
// switches the object's site settings to the sub-site chosen by the session before a publisher
// builds its page; ChangeChildSiteInfo points the class links of a finished page at the right
// domain.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {

class SubSite {
 public:
  explicit SubSite(frame::Frame& frame) : frame_(frame) {}

  // Switches SiteName, SiteUrl and SitePath to the sub-site `SiteId` (0: the session's "siteid")
  // and hands back its home template in `LayoutPath`; without a sub-site, reloads the main
  // site's configuration. A second switch in the same page starts again from the main site's
  // folder. An unknown sub-site ends the page with "不存在的站点". Failures go to the caller.
  void GetChildSiteInfo(Variant& LayoutPath, const Variant& SiteId);
  // When the session selects a sub-site, rewrites the class links of `strOutput` in place and
  // answers Empty. Failures go to the caller.
  Variant ChangeChildSiteInfo(Variant& strOutput);
  void changeChildSiteInfo(std::u16string& output);
  // Doubled slashes made single, keeping the two of "http://" and "https://".
  static std::u16string SafeURL(std::u16string_view url);
  Variant SafeURL(Variant& strUrl);

 private:
  frame::Frame& frame_;
  // The main site's SitePath before the first switch, and the path that switch produced: while
  // SitePath still holds the latter, the next switch starts from the former.
  std::u16string mainSitePath_;
  std::u16string switchedSitePath_;
  bool switched_ = false;
};

}  // namespace vaxor::output
