#pragma once
// What one server needs so that it holds what the web root holds: the files it lacks, the files
// whose content differs, the files it holds that the web root no longer has. Pure: no server, no
// file.

#include <cstdint>
#include <string>
#include <vector>

#include "mirroring/manifest.h"
#include "mirroring/web_root_files.h"

namespace vaxor::mirroring {

struct MirrorPlan {
  std::vector<const LocalFile*> added;    // not on the server
  std::vector<const LocalFile*> changed;  // on the server with other content
  std::vector<std::string> removed;       // on the server, no longer in the web root
  int64_t skipped = 0;                    // on the server with the same content
};

// `local` in web path order; the plan keeps that order in each list.
MirrorPlan planMirror(const std::vector<LocalFile>& local, const HeldFiles& held);

// A remote file as a listing of the server shows it.
struct ListedFile {
  std::string path;
  int64_t size = -1;  // -1: the listing gave none
};

// What the server holds after comparing its listing with the manifest: a file listed with the
// size the manifest knows keeps the manifest's digest; a listed file of the web root that the
// manifest does not know, or knows with another size, has unknown content (so it is sent again);
// a file the manifest knows that the listing lacks is not held. Listed files that neither the
// manifest nor the web root knows are not mirroring's: they are left alone and not held.
HeldFiles reconcileListing(const std::vector<ListedFile>& listed, const HeldFiles& manifest,
                           const std::vector<LocalFile>& local);

}  // namespace vaxor::mirroring
