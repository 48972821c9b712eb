#pragma once
// What the page publishers of one component object share: the template files (through the
// process's template cache), the search box of "[Strsearch]" and the placeholders that every page
// template may hold.

#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"
#include "publish/template_cache.h"

namespace vaxor::fragments {
class SearchForms;
}  // namespace vaxor::fragments

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::publish {

class PageSupport {
 public:
  PageSupport(frame::Frame& frame, fragments::SearchForms& search)
      : frame_(frame), search_(search) {}

  // The template at the web path `layoutPath`, or null when no file is there. A path that leaves
  // the web root is refused by the host's mapping.
  std::shared_ptr<const std::u16string> readTemplate(std::u16string_view layoutPath);

  // A publisher starts: the search box is built again on first use, since the site path (a
  // sub-site's) and the classes may differ from the last call.
  void startRun() { searchBox_.reset(); }
  // The advanced search box posting to CgiPath + "search.asp", built once per run. Class names
  // in it cannot become labels.
  const std::u16string& searchBox();

  // Replaces, in this order, "[Strsearch]", "[ClassID]" (by "0"), "[SiteUrl]", "[SiteName]",
  // "[SitePath]", "[CgiPath]" and, when asked, "[Incpath]" (the include folder).
  void replaceSitePlaceholders(std::u16string& text, bool includeFolder);

 private:
  frame::Frame& frame_;
  fragments::SearchForms& search_;
  TemplateCache& templates_ = TemplateCache::shared();
  std::optional<std::u16string> searchBox_;
};

// The folder of the dynamic pages as include paths name it: the element before the last of
// CgiPath split at "/", and "/" ("/cgi/" gives "cgi/", "/" gives "/").
std::u16string includeFolder(std::u16string_view cgiPath);

}  // namespace vaxor::publish
