/*
 * Declares and runs the publish subcommand. Arguments are checked before the site is touched, then
 * the database is checked, SIGINT becomes a stop flag, and one PublishRun drives the step that the
 * subcommand names. Unless quiet, a summary of files, rate, changed counts and errors follows. The
 * web root is then mirrored when the site mirrors. The exit status is 130 for a stop, 1 for
 * publisher or mirror failures and 2 for settings errors.
 */
#include "cli/publish_command.h"

#include <unistd.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <optional>

#include "cli/article_batches.h"
#include "cli/changed_run.h"
#include "cli/command_line.h"
#include "cli/database_check.h"
#include "cli/friend_link_scripts.h"
#include "cli/menu_scripts.h"
#include "cli/progress.h"
#include "cli/publish_run.h"
#include "cli/publish_steps.h"
#include "cli/site_mirror.h"
#include "cli/site_rows.h"
#include "cli/site_settings.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

constexpr const char* kWhat =
    "what to publish:\n"
    "  all            poll scripts, label scripts, menu scripts, function frames, every article,\n"
    "                 every class and the home page\n"
    "  changed        the pages that what changed in the database since the last run of \"all\"\n"
    "                 or \"changed\" reaches (the same files as \"all\" would write); removes\n"
    "                 the pages of articles that are gone; --dry-run lists them, writes nothing\n"
    "  index          the home page and the friend-link scripts\n"
    "  class ID...    the pages of these classes (no ID: every class)\n"
    "  article ID...  these articles (no ID: every article)\n"
    "  labels         the label files of the site as script files\n"
    "  menus          the class bar and its drop-down menus as script files (menu_script and\n"
    "                 class_bar_script in site.json)\n";

// Set from the signal handler: the only state a handler may touch.
std::atomic<bool> stopRequested{false};

extern "C" void onInterrupt(int) {
  stopRequested.store(true);
}

struct PublishArgs {
  std::filesystem::path site = std::filesystem::current_path();
  std::optional<ProgressMode> mode;
  std::string what;
  std::vector<std::string> ids;
  bool dryRun = false;
};

// Checks each ID and joins them with commas. For example, {"3","12"} gives u"3,12"; "-x" is
// reported as an unknown option; "3a" and "" are refused. No IDs give an empty string.
std::u16string joinIds(const std::vector<std::string>& ids) {
  std::u16string joined;
  for (const auto& id : ids) {
    if (id.size() > 1 && id[0] == '-') throw UsageError{"unknown option " + id};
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
  // Each missing ID counts as one run error and is erased from ids, every copy of it. For example,
  // with ids {5,9} and 9 missing, only 5 is published; if every ID is missing, the publisher is
  // skipped.
  for (const auto& id : missing) {
    run.reportError("there is no " + what + " " + id);
    std::erase(ids, id);
  }
  return !ids.empty();
}

// Drops everything from '<' through '>' and keeps the text between tags; entities are left as they
// are.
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

int runPublish(PublishArgs& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.what.empty()) throw UsageError{"say what to publish"};
    const std::string& what = args.what;
    std::vector<std::string>& ids = args.ids;
    std::optional<ProgressMode>& mode = args.mode;
    const std::filesystem::path& siteFolder = args.site;
    if ((what == "all" || what == "changed" || what == "index" || what == "labels" ||
         what == "menus") &&
        !ids.empty()) {
      throw UsageError{"\"" + what + "\" takes no numbers"};
    }
    if (what != "all" && what != "changed" && what != "index" && what != "class" &&
        what != "article" && what != "labels" && what != "menus") {
      throw UsageError{"unknown subcommand \"" + what + "\""};
    }
    if (args.dryRun && what != "changed") throw UsageError{"--dry-run goes with \"changed\" only"};
    joinIds(ids);  // refuses anything but numbers before the site is touched
    SiteSettings settings = loadSiteSettings(siteFolder);
    // A database problem ends the run with status 1 before any page runs or the signal handler is
    // set.
    if (auto problem = siteDatabaseProblem(settings)) {
      err << "vaxor publish: " << *problem
          << "\nNothing was published. Repair the database or restore it from a backup, then "
             "publish again.\n";
      return 1;
    }
    // The chosen mode is stored back into args. A dry run forces Quiet, so no progress output
    // mixes with the list that publishChanged prints.
    if (!mode) mode = isatty(STDOUT_FILENO) ? ProgressMode::Bar : ProgressMode::Lines;
    if (args.dryRun) mode = ProgressMode::Quiet;

    stopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);

    PublishProgress progress(*mode, out, stopRequested);
    PublishRun run(settings, progress);
    std::optional<ChangedSummary> changed;
    if (what == "all") {
      publishEverything(run, progress);
      // The run is recorded only when it finished without a stop or any reported error.
      if (!run.stopped() && !run.errors()) recordCompleteRun(run);
    } else if (what == "changed") {
      changed = publishChanged(run, progress, args.dryRun, out);
      // A dry run ends here with 0: no summary and no mirroring.
      if (args.dryRun) return 0;
    } else if (what == "index") {
      publishIndex(run, progress, settings);
    } else if (what == "labels") {
      publishLabels(run, progress, settings);
    } else if (what == "menus") {
      // With nothing named, this reports an error and publishMenuScripts then returns at once, so
      // the run exits with 1.
      if (settings.menuScript.empty() && settings.classBarScript.empty()) {
        run.reportError("site.json names no menu_script or class_bar_script to publish");
      }
      publishMenuScripts(run, progress);
    } else if (what == "class") {
      if (ids.empty()) {
        // Without IDs, an empty list and u"all" are passed; with IDs, the joined list is passed
        // and the last argument is empty.
        publishClasses(run, progress, u"", u"all");
      } else if (dropMissing(run, ids, missingRows(settings, u"ArticleClass", u"ClassID", ids),
                             "class")) {
        publishClasses(run, progress, joinIds(ids), u"");
      }
    } else if (what == "article") {
      if (ids.empty()) {
        // Without IDs, "toclass" is used with an empty list; given IDs use "tohtml" with the
        // joined list.
        publishArticles(run, progress, u"toclass", u"", u"00000");
      } else if (dropMissing(run, ids, missingRows(settings, u"Article", u"ArticleID", ids),
                             "article")) {
        publishArticles(run, progress, u"tohtml", joinIds(ids), u"");
      }
    }
    progress.finish();
    sigaction(SIGINT, &previous, nullptr);

    // The publishers leave the pages without a template in the session's PublishError as HTML,
    // which plainText strips for the terminal.
    std::u16string missing = rt::text(run.session().get(u"PublishError"));
    if (!missing.empty() && *mode != ProgressMode::Quiet) {
      out << "pages without a template: " << plainText(missing) << '\n';
    }
    if (*mode != ProgressMode::Quiet) {
      char summary[160];
      double s = progress.seconds();
      // The rate is guarded against zero elapsed time; for example, 500 files in 2.00 s print
      // "(250 files/s)".
      std::snprintf(summary, sizeof summary, "published %lld files in %.2f s (%.0f files/s)",
                    static_cast<long long>(progress.files()), s,
                    s > 0 ? progress.files() / s : 0.0);
      out << summary;
      if (changed) {
        out << ": " << changed->written << " written, " << changed->unchanged << " unchanged, "
            << changed->removed << " removed";
      }
      if (run.errors()) out << ", " << run.errors() << " errors";
      out << '\n';
    }
    // A stop skips mirroring, so a partial run is not sent. 130 is 128 plus SIGINT's number, 2.
    if (run.stopped()) {
      err << "vaxor publish: stopped; the pages written so far are complete\n";
      return 130;
    }
    // The servers get what the run changed, once the run is done.
    bool mirrorFailed = false;
    if (siteMirrors(settings)) {
      SiteMirrorOptions options;
      options.mode = *mode;
      // The publish mode is reused, so a quiet or dry publish mirrors quietly.
      const SiteMirrorResult mirrored = mirrorSite(settings, options, stopRequested, out, err);
      mirrorFailed = mirrored.tally.failed > 0 || mirrored.serverFailures > 0;
    }
    if (mirrorFailed) {
      err << "vaxor publish: some files were not mirrored (see the lines marked error above); "
             "vaxor mirror sends them\n";
    }
    // Publisher errors and mirror failures both give status 1; the publisher message is printed in
    // addition to the mirror one.
    if (run.errors()) {
      err << "vaxor publish: " << run.errors()
          << " failures were reported (see the lines marked error above)\n";
      return 1;
    }
    return mirrorFailed ? 1 : 0;
  } catch (const SettingsError& e) {
    err << "vaxor publish: " << e.message << '\n';
    return 2;
  } catch (const ScriptError& e) {
    err << "vaxor publish: " << toUtf8(e.description()) << '\n';
    return 1;
  }
}

}  // namespace

void addPublishCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  // Options and flags write into the shared args during parsing. The callback then reads it, and
  // runPublish may change its mode.
  auto args = std::make_shared<PublishArgs>();
  CLI::App& command = commands.add("publish", "publish a site's static pages",
                                   [args, &out, &err] { return runPublish(*args, out, err); });
  command.add_option("--site", args->site, "the site folder (default: the current folder)")
      ->type_name("DIR");
  command.add_flag_callback("-q,--quiet", [args] { args->mode = ProgressMode::Quiet; },
                            "print nothing but errors");
  command.add_flag_callback("--lines", [args] { args->mode = ProgressMode::Lines; },
                            "one line for every file written, in place of the progress bar");
  command.add_flag("--dry-run", args->dryRun, "with changed: list the pages, write nothing");
  command.add_option("what", args->what, "all, changed, index, class, article, labels or menus");
  command.add_option("ID", args->ids, "class or article numbers");
  command.footer(kWhat);
}

}  // namespace vaxor::cli
