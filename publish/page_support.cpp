/*
 * Loads page templates through the shared cache, builds the search box lazily once per run, and
 * fills the site-wide placeholders of a template from the site configuration. includeFolder
 * derives the include folder from CgiPath.
 */
#include "publish/page_support.h"

#include "fragments/search_forms.h"
#include "frame/frame.h"
#include "host/runtime.h"
#include "markup/tag_guard.h"
#include "markup/tag_scan.h"

namespace vaxor::publish {

std::shared_ptr<const std::u16string> PageSupport::readTemplate(std::u16string_view layoutPath) {
  return templates_.load(frame_.server().mapInside(layoutPath, LinkUse::Whole));
}

const std::u16string& PageSupport::searchBox() {
  // Cached until startRun resets it: the search forms write the box into a Variant, and its text
  // goes through neutralizeTags before it is kept.
  if (!searchBox_) {
    Variant box(u"");
    Variant showType(2);
    search_.Zolt_ShowSearch(box, Variant(rt::text(frame_.config.CgiPath) + u"search.asp"),
                            showType);
    searchBox_ = markup::neutralizeTags(rt::text(box));
  }
  return *searchBox_;
}

void PageSupport::replaceSitePlaceholders(std::u16string& text, bool includeFolder) {
  const frame::SiteConfig& config = frame_.config;
  // The box is built only when the text asks for it, so templates without the placeholder never
  // call the search forms.
  if (text.find(u"[Strsearch]") != std::u16string::npos) {
    markup::replaceAll(text, u"[Strsearch]", searchBox());
  }
  markup::replaceAll(text, u"[ClassID]", u"0");
  markup::replaceAll(text, u"[SiteUrl]", rt::text(config.SiteUrl));
  markup::replaceAll(text, u"[SiteName]", rt::text(config.SiteName));
  markup::replaceAll(text, u"[SitePath]", rt::text(config.SitePath));
  markup::replaceAll(text, u"[CgiPath]", rt::text(config.CgiPath));
  if (includeFolder) {
    markup::replaceAll(text, u"[Incpath]", publish::includeFolder(rt::text(config.CgiPath)));
  }
}

std::u16string includeFolder(std::u16string_view cgiPath) {
  const std::vector<std::u16string> parts = rt::Split(cgiPath, u"/");
  // A CgiPath without any "/" has no element before the last; it names no folder then.
  std::u16string folder = parts.size() >= 2 ? parts[parts.size() - 2] : std::u16string();
  // Example: "/cgi/" splits into "", "cgi" and "", so the folder is "cgi" and the result "cgi/".
  return folder + u"/";
}

}  // namespace vaxor::publish
