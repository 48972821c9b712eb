/*
 * Writes the friend-link script files named in the site settings, below the site path that the
 * component's Config holds. Nothing runs when neither file is named. Both files are written inside
 * one component request. For each file, Zolt_ShowFriendSite builds a block of links into its first
 * argument. That block is then wrapped in a document.write line and handed to Zolt_WriteToHtml
 * with the file's path.
 */
#include "cli/friend_link_scripts.h"

#include "component/zolcode4.h"
#include "host/runtime.h"

namespace vaxor::cli {
namespace {

constexpr int32_t kLogoLinks = 1;
constexpr int32_t kTextLinks = 2;
constexpr int32_t kTableLayout = 2;

Variant callMethod(Dispatch& component, std::u16string_view method, std::vector<Variant>& args) {
  return component.invoke(method, CallKind::Method, args);
}

void writeBlock(Dispatch& component, const std::u16string& webPath, int32_t linkType,
                int32_t places) {
  // The place count is passed twice, in the third and fourth positions. The first slot is empty
  // because the call leaves the block's text there.
  std::vector<Variant> block{Variant(u""), Variant(linkType), Variant(places), Variant(places),
                             Variant(kTableLayout)};
  callMethod(component, u"Zolt_ShowFriendSite", block);
  // The block is made to stand between the apostrophes of a script string.
  std::vector<Variant> file{Variant(webPath),
                            Variant(u"document.write('" + rt::text(block[0]) + u"');\r\n"),
                            Variant(false)};
  // The path is the site path followed by the file named in the settings; "/" plus "links.js"
  // gives "/links.js".
  callMethod(component, u"Zolt_WriteToHtml", file);
}

}  // namespace

void publishFriendLinkScripts(PublishRun& run, PublishProgress& progress) {
  const SiteSettings& settings = run.settings();
  if (settings.friendLogoScript.empty() && settings.friendTextScript.empty()) return;
  progress.stage("friend links");
  run.request("friend links", [&](Dispatch& component) {
    const std::u16string folder =
        rt::text(dynamic_cast<component::Zolcode4&>(component).frame().config.SitePath);
    if (!settings.friendLogoScript.empty()) {
      writeBlock(component, folder + settings.friendLogoScript, kLogoLinks,
                 settings.friendLinkPlaces);
    }
    if (!settings.friendTextScript.empty()) {
      writeBlock(component, folder + settings.friendTextScript, kTextLinks,
                 settings.friendLinkPlaces);
    }
  });
}

}  // namespace vaxor::cli
