/*
 * Writes the site's menu script and class-bar script by calling the publishing component's own
 * methods inside one page request. The request runs under the "menus" owner of the publish run.
 */
#include "cli/menu_scripts.h"

#include "component/zolcode4.h"
#include "host/runtime.h"

namespace vaxor::cli {
namespace {

// The page calls by name, as an administration page would.
Variant callMethod(Dispatch& component, std::u16string_view method, std::vector<Variant> args) {
  return component.invoke(method, CallKind::Method, args);
}

void writeFile(Dispatch& component, const std::u16string& webPath, std::u16string text) {
  // The file goes out through the component's Zolt_WriteToHtml rather than straight to the
  // filesystem, so it takes the component's own output path below the web root.
  callMethod(component, u"Zolt_WriteToHtml", {Variant(webPath), Variant(text), Variant(false)});
}

}  // namespace

void publishMenuScripts(PublishRun& run, PublishProgress& progress) {
  const SiteSettings& settings = run.settings();
  // With neither script named, it returns before announcing a stage, so no "menus" stage shows.
  if (settings.menuScript.empty() && settings.classBarScript.empty()) return;
  progress.stage("menus");
  auto write = [&](Dispatch& component) {
    // A reference dynamic_cast throws std::bad_cast when the component is not a Zolcode4; the
    // run's request creates vaxor.zolcode4, which matches.
    const Variant sitePath = dynamic_cast<component::Zolcode4&>(component).frame().config.SitePath;
    const std::u16string folder = rt::text(sitePath);
    if (!settings.menuScript.empty()) {
      writeFile(component, folder + settings.menuScript,
                rt::text(callMethod(component, u"Zolt_MenuJS", {sitePath})));
    }
    if (!settings.classBarScript.empty()) {
      // The bar is made to stand between the apostrophes of a script string.
      const Variant bar = callMethod(component, u"Zolt_ShowRootClass_Menu", {sitePath});
      writeFile(component, folder + settings.classBarScript,
                u"document.write('" + rt::text(bar) + u"');\r\n");
    }
  };
  run.owned(u"menus", [&] { run.request("menus", write); });
}

}  // namespace vaxor::cli
