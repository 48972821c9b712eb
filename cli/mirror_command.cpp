/*
 * Declares the mirror subcommand and runs it. Settings are loaded from the site folder, and the
 * display mode defaults to a bar on a terminal and to lines otherwise. mirrorSite runs with SIGINT
 * turned into a stop flag that it can poll. The result maps to exit status 130 when stopped, 1 on
 * any file or server failure, 2 for a settings error, and 0 otherwise.
 */
#include "cli/mirror_command.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/site_mirror.h"
#include "cli/site_settings.h"

namespace vaxor::cli {
namespace {

// Set from the signal handler: the only state a handler may touch.
std::atomic<bool> mirrorStopRequested{false};

// The handler only stores to the atomic; mirrorSite reads the flag and winds down by itself.
extern "C" void onMirrorInterrupt(int) {
  mirrorStopRequested.store(true);
}

struct MirrorArgs {
  std::filesystem::path site = std::filesystem::current_path();
  std::optional<ProgressMode> mode;
  bool dryRun = false;
  bool compareByListing = false;
};

int runMirror(const MirrorArgs& args, std::ostream& out, std::ostream& err) {
  try {
    const SiteSettings settings = loadSiteSettings(args.site);
    if (!siteMirrors(settings)) {
      err << "vaxor mirror: mirroring is off for this site: set useFTP to 1 in its Config row "
             "and name the servers in ipFTP, userFTP, passFTP and portFTP\n";
      return 1;
    }
    SiteMirrorOptions options;
    // An explicit --quiet or --lines wins. Otherwise a terminal on standard output picks the bar;
    // for example, output piped into a file gets one line per file.
    options.mode = args.mode.value_or(isatty(STDOUT_FILENO) ? ProgressMode::Bar
                                                            : ProgressMode::Lines);
    options.dryRun = args.dryRun;
    options.compareByListing = args.compareByListing;

    // Cleared before each run, so a stop left over from an earlier run in the same process cannot
    // end this one at once.
    mirrorStopRequested.store(false);
    // sa_flags stays zero, with no SA_RESTART, so a blocking call interrupted by Ctrl-C returns
    // with EINTR instead of resuming.
    struct sigaction action {};
    action.sa_handler = onMirrorInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);
    const SiteMirrorResult result = mirrorSite(settings, options, mirrorStopRequested, out, err);
    // The earlier SIGINT disposition comes back once mirroring returns, so a later Ctrl-C acts as
    // it did before.
    sigaction(SIGINT, &previous, nullptr);

    if (result.stopped) {
      err << "vaxor mirror: stopped; every file sent so far is in place and known, the next run "
             "goes on from there\n";
      return 130;
    }
    // Either counter alone fails the run, even when every file was sent to the servers that could
    // be reached.
    if (result.tally.failed > 0 || result.serverFailures > 0) {
      err << "vaxor mirror: " << result.tally.failed
          << " files were not mirrored (see the lines marked error above); run it again once "
             "the servers can be reached and written to\n";
      return 1;
    }
    return 0;
  } catch (const SettingsError& e) {
    err << "vaxor mirror: " << e.message << '\n';
    return 2;
  }
}

}  // namespace

void addMirrorCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<MirrorArgs>();
  CLI::App& command =
      commands.add("mirror", "send what changed in the web root to the site's FTP servers",
                   [args, &out, &err] { return runMirror(*args, out, err); });
  command.add_option("--site", args->site, "the site folder (default: the current folder)")
      ->type_name("DIR");
  command.add_flag_callback("-q,--quiet", [args] { args->mode = ProgressMode::Quiet; },
                            "print nothing but errors");
  command.add_flag_callback("--lines", [args] { args->mode = ProgressMode::Lines; },
                            "one line for every file, in place of the counter");
  command.add_flag("--dry-run", args->dryRun, "list what would be sent and removed, send nothing");
  command.add_flag("--check", args->compareByListing,
                   "compare every server by listing it, whatever its manifest says");
  command.footer(
      "Each server's files are known from data/mirror-manifest.db; only new and changed files\n"
      "are sent (each under a temporary name, renamed into place), then files gone from the\n"
      "web root are removed. A server without a manifest, or where a sample of its files does\n"
      "not match it, is compared by listing.\n");
}

}  // namespace vaxor::cli
