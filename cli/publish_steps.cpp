/*
 * Turns the command line's publishing steps into calls on a PublishRun. Each step names its
 * progress stage and sends one publisher method through run.request, and most steps wrap that in
 * run.owned so the files their pages write are recorded under a kind: polls, labels, frames or
 * index. The classes step is requested without owned, so its files carry no owner kind.
 * publishEverything runs the steps in a fixed order and checks run.stopped before each one, so a
 * stop takes effect between steps, never within one.
 */
#include "cli/publish_steps.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "cli/article_batches.h"
#include "cli/friend_link_scripts.h"
#include "cli/menu_scripts.h"
#include "cli/site_feed.h"
#include "host/encoding.h"

namespace vaxor::cli {

void publishPolls(PublishRun& run, PublishProgress& progress) {
  progress.stage("polls");
  run.owned(u"polls", [&] { run.request(u"Zolt_ShowVote", {}); });
}

void publishLabels(PublishRun& run, PublishProgress& progress, const SiteSettings& settings) {
  progress.stage("labels");
  std::u16string folder = settings.labelFolder;
  // The folder must end in a slash so file names can be appended as they are, as in "label"
  // becoming "label/". An empty folder becomes "/".
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  // Passing the bool to substr drops one leading slash, so the path joins under webRoot instead of
  // replacing it: "/label/" becomes "label/", and "/" becomes "", which is webRoot itself.
  std::filesystem::path disk = settings.webRoot / toUtf8(folder).substr(folder.front() == u'/');
  // A missing label folder skips the step quietly: no stage request and no error.
  if (!std::filesystem::is_directory(disk)) return;
  std::vector<std::u16string> names;
  for (const auto& entry : std::filesystem::directory_iterator(disk)) {
    // Only regular files whose extension is exactly ".xml" are taken; the comparison is
    // case-sensitive.
    if (entry.is_regular_file() && entry.path().extension() == ".xml") {
      names.push_back(folder + fromUtf8(entry.path().filename().string()));
    }
  }
  // Sorting makes the list the same from run to run, whatever order the directory listing yields.
  std::sort(names.begin(), names.end());
  if (names.empty()) return;
  std::u16string list;
  // The result is comma-joined site paths, such as "/label/a.xml,/label/b.xml".
  for (const auto& n : names) list += (list.empty() ? u"" : u",") + n;
  run.owned(u"labels", [&] { run.request(u"Zolt_MakeJS", {Variant(u"ToJS"), Variant(list)}); });
}

void publishFrames(PublishRun& run, PublishProgress& progress, const SiteSettings& settings) {
  if (settings.functionFrameFolder.empty()) return;
  progress.stage("frames");
  run.owned(u"frames",
            [&] { run.request(u"Zolt_Makeaspframe", {Variant(settings.functionFrameFolder)}); });
}

void publishClasses(PublishRun& run, PublishProgress& progress, std::u16string ids,
                    std::u16string action) {
  progress.stage("classes");
  run.request(u"Zolt_Makeclass", {Variant(ids), Variant(action)});
}

// The home page, the friend-link scripts that it and the other pages show, and the feed of the
// newest articles.
void publishIndex(PublishRun& run, PublishProgress& progress, const SiteSettings& settings) {
  // The friend-link scripts and the feed run before the template check, so they are published and
  // owned by "index" even when no home template is set.
  run.owned(u"index", [&] {
    publishFriendLinkScripts(run, progress);
    publishSiteFeed(run, progress);
    if (settings.homeTemplate.empty()) return;
    progress.stage("index");
    run.request(u"Zolt_Makeindex", {Variant(settings.homeTemplate), Variant(settings.siteId)});
  });
}

void publishEverything(PublishRun& run, PublishProgress& progress) {
  const SiteSettings& settings = run.settings();
  const std::function<void()> steps[] = {
      [&] {
        if (settings.publishPolls) publishPolls(run, progress);
      },
      [&] { publishLabels(run, progress, settings); },
      [&] { publishMenuScripts(run, progress); },
      [&] { publishFrames(run, progress, settings); },
      [&] { publishArticles(run, progress, settings.articleAction, u"", settings.articleClasses); },
      [&] { publishClasses(run, progress, u"", settings.classAction); },
      [&] { publishIndex(run, progress, settings); },
  };
  // A step already running finishes even if the run stops during it; only the steps after it are
  // skipped.
  for (const auto& step : steps) {
    if (!run.stopped()) step();
  }
}

}  // namespace vaxor::cli
