/*
 * Builds the site's and the shop's home pages from a template file. buildPage reads the template
 * through PageSupport, fills site placeholders and labels, and returns the page with the
 * template's extension. Each entry writes the result below SitePath inside frame_.guard and
 * reports progress on the response. Only the site home page switches to a sub-site first and
 * mirrors the written file by FTP.
 */
#include "publish/home_pages.h"

#include "frame/frame.h"
#include "ftp/mirror.h"
#include "host/runtime.h"
#include "labels/label_expander.h"
#include "output/page_writer.h"
#include "output/sub_site.h"
#include "publish/page_support.h"

namespace vaxor::publish {

bool HomePages::buildPage(std::u16string_view layoutPath, std::u16string& page,
                          std::u16string& extension) {
  // With no path the entries return before writing anything.
  if (layoutPath.empty()) return false;
  support_.startRun();
  std::shared_ptr<const std::u16string> templet = support_.readTemplate(layoutPath);
  if (!templet) throw ScriptError(err::FileNotFound);
  extension = templateExtension(layoutPath);
  // readTemplate gives a shared const string, so the page is filled in a copy.
  page = *templet;
  support_.replaceSitePlaceholders(page, true);
  Variant folder(u"");
  Variant fileExt(extension);
  Variant classid(0);
  expander_.expand(page, folder, fileExt, classid, Variant(0));
  return true;
}

void HomePages::Zolt_Makeindex(Variant& LayoutPath, const Variant& SiteId) {
  frame_.guard(u"zolcode.zolt_Makeindex", [&] {
    frame_.startPage();
    // Must run before buildPage and before SiteName and SitePath are read, since it may replace
    // LayoutPath and the site settings.
    subSite_.GetChildSiteInfo(LayoutPath, SiteId);
    std::u16string page, extension;
    if (!buildPage(rt::text(LayoutPath), page, extension)) return;
    Response& response = frame_.response();
    response.Write(u"<tr><td colspan=2 height=23>网站首页 " + rt::text(frame_.config.SiteName) +
                   u" ");
    // For example SitePath + "index.html" when the template's extension is "html".
    std::u16string file = rt::text(frame_.config.SitePath) + u"index." + extension;
    writer_.writeToHtml(file, page);
    response.Write(u"<br>");
    // Mirrored only after the local file is written, under the same path.
    mirror_.MakeFTPFile(Variant(file), Variant(u"网站首页"));
    response.Write(u"</td></tr>");
    response.Flush();
  });
}

void HomePages::Zolt_Makeecindex(const Variant& LayoutPath) {
  frame_.guard(u"zolcode.zolt_Makeecindex", [&] {
    frame_.startPage();
    std::u16string page, extension;
    if (!buildPage(rt::text(LayoutPath), page, extension)) return;
    frame_.response().Write(u"<tr><td colspan=2 height=23>电子商务首页");
    std::u16string file = rt::text(frame_.config.SitePath) + u"ecindex." + extension;
    writer_.writeToHtml(file, page);
    frame_.response().Write(u"</td></tr>");
    frame_.response().Flush();
  });
}

}  // namespace vaxor::publish
