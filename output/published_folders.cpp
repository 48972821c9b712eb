/*
 * Maps web paths to disk paths below the host's web root and creates the folders that published
 * files need, refusing anything at or above the root or reached through a symbolic link that
 * leaves it. webRoot caches the root for one server object and clears both remembered sets when
 * that object changes, and mapFile and ensure both call it before they consult those sets. mapFile
 * checks containment lexically first and runs the costlier link check once per parent folder.
 * ensure walks from the root downwards one element at a time, making each missing level and
 * remembering each level it made or found.
 */
#include "output/published_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "frame/frame.h"
#include "host/encoding.h"
#include "host/page/server.h"
#include "host/real_path.h"
#include "output/file_errors.h"

namespace vaxor::output {
namespace {

[[noreturn]] void refuseOutside(const std::filesystem::path& path) {
  throw ScriptError(kMapPathError, u"The path \"" + fromUtf8(path.string()) +
                                       u"\" does not lie below the web root");
}

[[noreturn]] void refuseLink(const std::filesystem::path& path) {
  throw ScriptError(kMapPathError, u"The path \"" + fromUtf8(path.string()) +
                                       u"\" leads outside the web root through a symbolic link");
}

// stat follows links, so a link to a folder counts as a folder here; whether it leads out of the
// root is decided separately.
bool isFolder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Example: "www/site/a.html" against "www/" is true, because the empty last element of "www/" is
// skipped and "site" remains; "www" against "www" is false, so the root itself never counts as
// below.
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::filesystem::path p = path.lexically_normal();
  std::filesystem::path f = folder.lexically_normal();
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // the trailing separator of "www/"
    // The path running out first means it is shorter than the folder, as "www" against "www/site".
    if (pi == p.end() || *pi != *fi) return false;
  }
  for (; pi != p.end(); ++pi) {
    if (!pi->empty()) return true;
  }
  return false;
}

const std::filesystem::path& PublishedFolders::webRoot() {
  const Server& server = frame_.server();
  // The comparison is by object address: another Server object remaps "/" and drops everything
  // remembered under the old root.
  if (server_ != &server) {
    webRoot_ = server.MapPath(u"/").lexically_normal();
    server_ = &server;
    forget();
  }
  return webRoot_;
}

std::filesystem::path PublishedFolders::mapFile(std::u16string_view webPath) {
  std::filesystem::path disk = frame_.server().MapPath(webPath);
  if (!isBelow(disk, webRoot())) refuseOutside(disk);
  const std::filesystem::path folder = disk.parent_path();
  // Keyed by the parent folder's native string, so files sharing a folder pay for the link check
  // only once until forget.
  if (!inside_.contains(folder.native())) {
    if (!staysInside(disk, webRoot(), LinkUse::FoldersOnly)) refuseLink(disk);
    inside_.insert(folder.native());
  }
  return disk;
}

void PublishedFolders::ensure(const std::filesystem::path& folder,
                              const std::function<void(const std::filesystem::path&)>& created) {
  const std::filesystem::path& root = webRoot();
  if (known_.contains(folder.native())) return;
  std::filesystem::path normal = folder.lexically_normal();
  // The root itself is accepted; its relative path is ".", which the loop skips, so nothing is
  // made.
  if (normal != root && !isBelow(normal, root)) refuseOutside(folder);
  std::filesystem::path level = root;
  for (const auto& part : normal.lexically_relative(root)) {
    if (part.empty() || part == ".") continue;
    level /= part;
    if (known_.contains(level.native())) continue;
    // mkdir is tried first and EEXIST handled afterwards, which costs one system call for a
    // missing level; an existing one must still be a folder whose links stay inside the root.
    if (::mkdir(level.c_str(), 0777) == 0) {
      if (created) created(level);
    } else {
      int error = errno;
      if (error != EEXIST) throwFileError(error, level);
      if (!isFolder(level)) throwFileError(ENOTDIR, level);
      if (!staysInside(level, root)) refuseLink(level);
    }
    known_.insert(level.native());
  }
  // The requested spelling is stored as well, because the fast-path lookup above uses it
  // unnormalised.
  known_.insert(folder.native());
}

}  // namespace vaxor::output
