#include "publish/page_support.h"

#include "fragments/search_forms.h"
#include "frame/frame.h"
#include "host/runtime.h"
#include "labels/tag_guard.h"
#include "labels/tag_scan.h"

namespace vaxor {

std::shared_ptr<const std::u16string> PageSupport::readTemplate(std::u16string_view layoutPath) {
  return templates_.load(frame_.server().mapInside(layoutPath, LinkUse::Whole));
}

const std::u16string& PageSupport::searchBox() {
  if (!searchBox_) {
    Variant box(u"");
    Variant showType(2);
    search_.Zolt_ShowSearch(box, Variant(rt::text(frame_.config.CgiPath) + u"search.asp"),
                            showType);
    searchBox_ = neutralizeTags(rt::text(box));
  }
  return *searchBox_;
}

void PageSupport::replaceSitePlaceholders(std::u16string& text, bool includeFolder) {
  const SiteConfig& config = frame_.config;
  if (text.find(u"[Strsearch]") != std::u16string::npos) {
    replaceAll(text, u"[Strsearch]", searchBox());
  }
  replaceAll(text, u"[ClassID]", u"0");
  replaceAll(text, u"[SiteUrl]", rt::text(config.SiteUrl));
  replaceAll(text, u"[SiteName]", rt::text(config.SiteName));
  replaceAll(text, u"[SitePath]", rt::text(config.SitePath));
  replaceAll(text, u"[CgiPath]", rt::text(config.CgiPath));
  if (includeFolder) {
    replaceAll(text, u"[Incpath]", vaxor::includeFolder(rt::text(config.CgiPath)));
  }
}

std::u16string includeFolder(std::u16string_view cgiPath) {
  const std::vector<std::u16string> parts = rt::Split(cgiPath, u"/");
  // A CgiPath without any "/" has no element before the last; it names no folder then.
  std::u16string folder = parts.size() >= 2 ? parts[parts.size() - 2] : std::u16string();
  return folder + u"/";
}

}  // namespace vaxor
