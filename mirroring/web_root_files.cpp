/*
 * Walks the web root without following links, sorts the files by web path, and gives each its size
 * and content digest. A digest is reused from the manifest only when both the size and the
 * nanosecond modification time match; otherwise the file is hashed and the new digest remembered.
 * All digest updates sit between beginBatch and endBatch, which also runs on an exception. Digests
 * of paths not found this time are forgotten.
 */
#include "mirroring/web_root_files.h"

#include <sys/stat.h>

#include <algorithm>

#include "host/content_hash.h"
#include "host/script_error.h"
#include "mirroring/manifest.h"

namespace vaxor::mirroring {
namespace {

constexpr std::string_view kTemporarySuffix = ".vaxor-part";

bool isTemporary(std::string_view path) {
  return path.ends_with(kTemporarySuffix);
}

struct Found {
  std::string path;
  std::filesystem::path disk;
};

void walk(const std::filesystem::path& folder, const std::string& webPath,
          std::vector<Found>& found) {
  std::error_code failure;
  // A folder that cannot be listed, or an entry whose status cannot be read, ends that folder's
  // walk without an error; what was found so far stays.
  for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::filesystem::file_status status = it->symlink_status(failure);
    if (failure) break;
    // The root's web path is "", so a root file "index.html" becomes "/index.html".
    const std::string child = webPath + "/" + it->path().filename().string();
    if (std::filesystem::is_regular_file(status)) {
      // A name like mirroring's own temporary names would be taken for a leftover on the server.
      if (!isTemporary(child)) found.push_back({child, it->path()});
    } else if (std::filesystem::is_directory(status)) {
      walk(it->path(), child, found);
    }
  }
}

}  // namespace

bool isTemporaryName(std::string_view path) {
  return isTemporary(path);
}

std::string temporaryNameOf(const std::string& path) {
  return path + std::string(kTemporarySuffix);
}

std::vector<LocalFile> webRootFiles(const std::filesystem::path& webRoot, Manifest& manifest,
                                    std::vector<std::string>& unreadable) {
  std::vector<Found> found;
  walk(webRoot, "", found);
  // Directory order is unspecified, and the result must be in web path order.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.path < b.path; });
  std::map<std::string, KnownDigest> known = manifest.knownDigests();
  std::vector<LocalFile> files;
  files.reserve(found.size());
  manifest.beginBatch();
  try {
    for (Found& f : found) {
      struct stat st {};
      if (::lstat(f.disk.c_str(), &st) != 0) {
        unreadable.push_back(f.path);
        continue;
      }
      // The time is kept in nanoseconds: 5 s and 7 ns give 5000000007.
      const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      const int64_t size = st.st_size;
      LocalFile file{f.path, std::move(f.disk), size, {}};
      auto entry = known.find(file.path);
      if (entry != known.end() && entry->second.size == size && entry->second.mtime == mtime) {
        file.hash = entry->second.hash;
        known.erase(entry);
      } else {
        // The entry leaves known before hashing, so the forgetting below passes over it even when
        // the file turns out unreadable.
        if (entry != known.end()) known.erase(entry);
        try {
          file.hash = fileHash(file.disk);
        } catch (const ScriptError&) {
          unreadable.push_back(file.path);
          continue;
        }
        manifest.rememberDigest(file.path, KnownDigest{size, mtime, file.hash});
      }
      files.push_back(std::move(file));
    }
    // What is left was not found this time.
    for (const auto& [path, digest] : known) manifest.forgetDigest(path);
    manifest.endBatch();
  } catch (...) {
    manifest.endBatch();
    throw;
  }
  return files;
}

}  // namespace vaxor::mirroring
