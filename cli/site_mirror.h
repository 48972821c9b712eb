#pragma once
// Mirroring a site's web root to the FTP servers of its configuration (the Config row's useFTP,
// ipFTP, userFTP, passFTP and portFTP), sending only what changed: `vaxor mirror` alone, and every
// publishing run of the command line once its pages are written.

#include <iosfwd>
#include <optional>

#include "cli/progress.h"
#include "cli/site_settings.h"
#include "mirroring/mirror_report.h"

namespace vaxor::cli {

struct SiteMirrorOptions {
  ProgressMode mode = ProgressMode::Lines;
  bool dryRun = false;
  bool compareByListing = false;
};

struct SiteMirrorResult {
  mirroring::MirrorTally tally;
  int serverFailures = 0;  // servers whose work ended early
  bool stopped = false;
};

// Whether the site's configuration turns mirroring on. SettingsError when the database cannot
// be read.
bool siteMirrors(const SiteSettings& settings);

// Mirrors to every server; a line per file (ProgressMode::Lines), a counter (Bar) or nothing but
// errors (Quiet) on `out`, errors on `err`, and a summary line unless quiet. SettingsError for
// settings that keep mirroring from starting (no server, a bad port, another run under way).
// `stop` turns true when the user asks the run to stop.
SiteMirrorResult mirrorSite(const SiteSettings& settings, const SiteMirrorOptions& options,
                            const std::atomic<bool>& stop, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
