#pragma once
// Mirroring the web root to one FTP server so that it holds what the web root holds, sending
// only what it lacks or holds with other content: new files first, then changed ones, then
// removals. Each file travels under a temporary name and is renamed into place once complete, so
// that visitors never see half a page; the manifest learns of each file the moment it lands.
//
// The manifest is trusted only after a check: the sizes of a sample of the files it names are
// asked of the server. A server without a manifest, or one where a size differs, is compared by
// listing instead. Temporary files that an earlier run left (killed in the middle of an upload)
// are removed first.

#include <vector>

#include "host/ftp/client.h"
#include "mirroring/manifest.h"
#include "mirroring/mirror_report.h"
#include "mirroring/server_account.h"
#include "mirroring/web_root_files.h"

namespace vaxor::mirroring {

struct MirrorOptions {
  bool dryRun = false;           // find out and report what would be done, change nothing
  bool compareByListing = false;  // list the server even when its manifest seems sound
  ftp::Timeouts timeouts;
};

MirrorTally mirrorServer(const ServerAccount& server, const std::vector<LocalFile>& local,
                         Manifest& manifest, const MirrorOptions& options, MirrorReport& report);

}  // namespace vaxor::mirroring
