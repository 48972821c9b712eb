/*
 * Fills the class-specific tags of a class page template in place, before label expansion.
 * replaceLocationPaths rebuilds the text once, asking the location path object for each distinct
 * "[Strpath," tag and caching the result. fill then replaces the fixed tags from the site config
 * and the class facts. classIncludePath gives the relative "[Incpath]" prefix from the class
 * folder's depth.
 */
#include "publish/class_page_tags.h"

#include <map>

#include "fragments/location_path.h"
#include "frame/frame.h"
#include "host/runtime.h"
#include "markup/tag_guard.h"
#include "markup/tag_scan.h"
#include "publish/page_support.h"

namespace vaxor::publish {
namespace {

constexpr std::u16string_view kPathTag = u"[Strpath,";
// The location path of a class page never names a special topic.
constexpr int32_t kNoSpecial = -9;

}  // namespace

void ClassPageTags::fill(std::u16string& text, const ClassPageFacts& facts) {
  const frame::SiteConfig& config = frame_.config;
  replaceLocationPaths(text, facts.classId);
  markup::replaceAll(text, u"[SitePath]", rt::text(config.SitePath));
  // The search box is built only when the template asks for it; "[Incpath]" below is handled the
  // same way.
  if (text.find(u"[Strsearch]") != std::u16string::npos) {
    markup::replaceAll(text, u"[Strsearch]", support_.searchBox());
  }
  markup::replaceAll(text, u"[ClassID]", rt::text(facts.classId));
  // Stored names must not turn into labels when the page is expanded.
  markup::replaceAll(text, u"[ClassName]", markup::neutralizeTags(facts.name));
  markup::replaceAll(text, u"[RootClassName]", markup::neutralizeTags(facts.rootName));
  markup::replaceAll(text, u"[SiteUrl]", rt::text(config.SiteUrl));
  markup::replaceAll(text, u"[SiteName]", rt::text(config.SiteName));
  const std::u16string cgiPath = rt::text(config.CgiPath);
  markup::replaceAll(text, u"[CgiPath]", cgiPath);
  if (text.find(u"[Incpath]") != std::u16string::npos) {
    markup::replaceAll(text, u"[Incpath]", classIncludePath(facts.folder, cgiPath));
  }
}

void ClassPageTags::replaceLocationPaths(std::u16string& text, const Variant& classId) {
  std::size_t tag = text.find(kPathTag);
  if (tag == std::u16string::npos) return;
  // A template names the same tag again and again (title and body, say): each is built once.
  std::map<std::u16string, std::u16string, std::less<>> built;
  std::u16string out;
  std::size_t copied = 0;
  // Searching from `copied` means text already put in by a path is never scanned for tags.
  for (; tag != std::u16string::npos; tag = text.find(kPathTag, copied)) {
    const std::size_t close = text.find(u']', tag);
    if (close == std::u16string::npos) break;
    const std::u16string_view piece = std::u16string_view(text).substr(tag, close + 1 - tag);
    auto found = built.find(piece);
    if (found == built.end()) {
      std::u16string path;
      // "[Strpath,>>,1]" splits into "[Strpath", ">>" and "1]"; the last part loses its "]" below,
      // giving link type "1".
      const std::vector<std::u16string> parts = rt::Split(piece, u",");
      if (parts.size() == 3) {
        Variant shown(u"");
        Variant folder;
        const std::u16string& linkType = parts[2];
        path_.Zolt_ShowPath(shown, folder, classId, Variant(kNoSpecial), Variant(parts[1]),
                            Variant(linkType.substr(0, linkType.size() - 1)));
        path = markup::neutralizeTags(rt::text(shown));
      }
      // An empty result is cached too, so a tag that does not split into three parts is removed at
      // each place it appears.
      found = built.emplace(std::u16string(piece), std::move(path)).first;
    }
    out.append(text, copied, tag - copied);
    out += found->second;
    copied = close + 1;
  }
  // Everything after the last replaced tag, including a "[Strpath," with no "]" after it, is
  // copied unchanged.
  out.append(text, copied);
  text = std::move(out);
}

std::u16string classIncludePath(std::u16string_view folder, std::u16string_view cgiPath) {
  std::u16string path;
  // A folder "news/sport" splits into two parts, giving "../../" before the include folder.
  const std::size_t levels = rt::Split(folder, u"/").size();
  for (std::size_t i = 0; i < levels; ++i) path += u"../";
  return path + includeFolder(cgiPath);
}

}  // namespace vaxor::publish
