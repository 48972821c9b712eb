#include "web/site_pages.h"

#include "host/encoding.h"
#include "web/member_pages.h"

namespace vaxor::web {

PageTable sitePages(const std::u16string& siteDatabase) {
  PageTable pages;
  MemberSite site{siteDatabase};
  for (const MemberPage& page : memberPages()) {
    pages.add(toUtf8(page.path), [site, run = page.run](LocalPage& p) { run(p, site); });
  }
  pages.addBytes(toUtf8(kCodePicturePath), [](LocalPage& page) {
    page.response().head().contentType = u"image/png";
    page.response().head().headers.emplace_back(u"Cache-Control", u"no-store, no-cache");
    return memberCodePicture(page);
  });
  return pages;
}

}  // namespace vaxor::web
