#include "cli/publish_command.h"

#include <unistd.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <optional>

#include "cli/article_batches.h"
#include "cli/menu_scripts.h"
#include "cli/progress.h"
#include "cli/publish_run.h"
#include "cli/site_rows.h"
#include "cli/site_settings.h"
#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::cli {
namespace {

constexpr const char* kUsage =
    "usage: vaxor publish [--site DIR] [--quiet] [--lines] all | index | class ID... | "
    "article ID... | labels | menus\n"
    "  all          poll scripts, label scripts, menu scripts, function frames, every article,\n"
    "               every class and the home page\n"
    "  index        the home page\n"
    "  class ID...  the pages of these classes (no ID: every class)\n"
    "  article ID...  these articles (no ID: every article)\n"
    "  labels       the label files of the site as script files\n"
    "  menus        the class bar and its drop-down menus as script files (menu_script and\n"
    "               class_bar_script in site.json)\n";

// Set from the signal handler: the only state a handler may touch.
std::atomic<bool> stopRequested{false};

extern "C" void onInterrupt(int) {
  stopRequested.store(true);
}

struct UsageError {
  std::string message;
};

std::u16string joinIds(const std::vector<std::string>& ids) {
  std::u16string joined;
  for (const auto& id : ids) {
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
      throw UsageError{"\"" + id + "\" is not a class or article number"};
    }
    if (!joined.empty()) joined += u',';
    joined += fromUtf8(id);
  }
  return joined;
}

// The publishers pass over numbers that name no row without a word, so a run asked only for
// such rows would end as an empty success. Each is reported as a failure of the run instead;
// true when numbers remain to publish.
bool dropMissing(PublishRun& run, std::vector<std::string>& ids,
                 const std::vector<std::string>& missing, const std::string& what) {
  for (const auto& id : missing) {
    run.reportError("there is no " + what + " " + id);
    std::erase(ids, id);
  }
  return !ids.empty();
}

void publishPolls(PublishRun& run, PublishProgress& progress) {
  progress.stage("polls");
  run.request(u"Zolt_ShowVote", {});
}

void publishLabels(PublishRun& run, PublishProgress& progress, const SiteSettings& settings) {
  progress.stage("labels");
  std::u16string folder = settings.labelFolder;
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  std::filesystem::path disk = settings.webRoot / toUtf8(folder).substr(folder.front() == u'/');
  if (!std::filesystem::is_directory(disk)) return;
  std::vector<std::u16string> names;
  for (const auto& entry : std::filesystem::directory_iterator(disk)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") {
      names.push_back(folder + fromUtf8(entry.path().filename().string()));
    }
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) return;
  std::u16string list;
  for (const auto& n : names) list += (list.empty() ? u"" : u",") + n;
  run.request(u"Zolt_MakeJS", {Variant(u"ToJS"), Variant(list)});
}

void publishFrames(PublishRun& run, PublishProgress& progress, const SiteSettings& settings) {
  if (settings.functionFrameFolder.empty()) return;
  progress.stage("frames");
  run.request(u"Zolt_Makeaspframe", {Variant(settings.functionFrameFolder)});
}

void publishClasses(PublishRun& run, PublishProgress& progress, std::u16string ids,
                    std::u16string action) {
  progress.stage("classes");
  run.request(u"Zolt_Makeclass", {Variant(ids), Variant(action)});
}

void publishIndex(PublishRun& run, PublishProgress& progress, const SiteSettings& settings) {
  if (settings.homeTemplate.empty()) return;
  progress.stage("index");
  run.request(u"Zolt_Makeindex", {Variant(settings.homeTemplate), Variant(settings.siteId)});
}

std::string plainText(std::u16string_view html) {
  std::u16string out;
  bool inTag = false;
  for (char16_t c : html) {
    if (c == u'<') {
      inTag = true;
    } else if (c == u'>') {
      inTag = false;
    } else if (!inTag) {
      out.push_back(c);
    }
  }
  return toUtf8(out);
}

}  // namespace

int runPublishCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::filesystem::path siteFolder = std::filesystem::current_path();
  std::optional<ProgressMode> mode;
  std::vector<std::string> words;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--site") {
        if (i + 1 >= args.size()) throw UsageError{"--site needs a folder"};
        siteFolder = args[++i];
      } else if (a == "--quiet" || a == "-q") {
        mode = ProgressMode::Quiet;
      } else if (a == "--lines") {
        mode = ProgressMode::Lines;
      } else if (a == "-h" || a == "--help") {
        out << kUsage;
        return 0;
      } else if (a.starts_with("-")) {
        throw UsageError{"unknown option " + a};
      } else {
        words.push_back(a);
      }
    }
    if (words.empty()) throw UsageError{"say what to publish"};
    const std::string what = words[0];
    std::vector<std::string> ids(words.begin() + 1, words.end());
    if ((what == "all" || what == "index" || what == "labels" || what == "menus") && !ids.empty()) {
      throw UsageError{"\"" + what + "\" takes no numbers"};
    }
    if (what != "all" && what != "index" && what != "class" && what != "article" &&
        what != "labels" && what != "menus") {
      throw UsageError{"unknown subcommand \"" + what + "\""};
    }
    joinIds(ids);  // refuses anything but numbers before the site is touched
    SiteSettings settings = loadSiteSettings(siteFolder);
    if (!mode) mode = isatty(STDOUT_FILENO) ? ProgressMode::Bar : ProgressMode::Lines;

    stopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);

    PublishProgress progress(*mode, out, stopRequested);
    PublishRun run(settings, progress);
    if (what == "all") {
      // In the order the administration pages use; a stopped run starts no further step.
      const std::function<void()> steps[] = {
          [&] {
            if (settings.publishPolls) publishPolls(run, progress);
          },
          [&] { publishLabels(run, progress, settings); },
          [&] { publishMenuScripts(run, progress); },
          [&] { publishFrames(run, progress, settings); },
          [&] {
            publishArticles(run, progress, settings.articleAction, u"", settings.articleClasses);
          },
          [&] { publishClasses(run, progress, u"", settings.classAction); },
          [&] { publishIndex(run, progress, settings); },
      };
      for (const auto& step : steps) {
        if (!run.stopped()) step();
      }
    } else if (what == "index") {
      publishIndex(run, progress, settings);
    } else if (what == "labels") {
      publishLabels(run, progress, settings);
    } else if (what == "menus") {
      if (settings.menuScript.empty() && settings.classBarScript.empty()) {
        run.reportError("site.json names no menu_script or class_bar_script to publish");
      }
      publishMenuScripts(run, progress);
    } else if (what == "class") {
      if (ids.empty()) {
        publishClasses(run, progress, u"", u"all");
      } else if (dropMissing(run, ids, missingRows(settings, u"ArticleClass", u"ClassID", ids),
                             "class")) {
        publishClasses(run, progress, joinIds(ids), u"");
      }
    } else if (what == "article") {
      if (ids.empty()) {
        publishArticles(run, progress, u"toclass", u"", u"00000");
      } else if (dropMissing(run, ids, missingRows(settings, u"Article", u"ArticleID", ids),
                             "article")) {
        publishArticles(run, progress, u"tohtml", joinIds(ids), u"");
      }
    }
    progress.finish();
    sigaction(SIGINT, &previous, nullptr);

    std::u16string missing = rt::text(run.session().get(u"PublishError"));
    if (!missing.empty() && *mode != ProgressMode::Quiet) {
      out << "pages without a template: " << plainText(missing) << '\n';
    }
    if (*mode != ProgressMode::Quiet) {
      char summary[160];
      double s = progress.seconds();
      std::snprintf(summary, sizeof summary, "published %lld files in %.2f s (%.0f files/s)",
                    static_cast<long long>(progress.files()), s,
                    s > 0 ? progress.files() / s : 0.0);
      out << summary;
      if (run.errors()) out << ", " << run.errors() << " errors";
      out << '\n';
    }
    if (run.stopped()) {
      err << "vaxor publish: stopped; the pages written so far are complete\n";
      return 130;
    }
    if (run.errors()) {
      err << "vaxor publish: " << run.errors()
          << " failures were reported (see the lines marked error above)\n";
      return 1;
    }
    return 0;
  } catch (const UsageError& e) {
    err << "vaxor publish: " << e.message << '\n' << kUsage;
    return 2;
  } catch (const SettingsError& e) {
    err << "vaxor publish: " << e.message << '\n';
    return 2;
  }
}

}  // namespace vaxor::cli
