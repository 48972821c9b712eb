/*
 * Opens files of the web root with openat2 and RESOLVE_BENEATH, so no path or symbolic link
 * resolves outside the root descriptor. open first tries the path as given, then a cached
 * case-corrected path, then a walk that matches each segment ignoring ASCII case. Corrected paths
 * that were found are cached under a mutex, with a bound on the cache's size.
 */
#include "web/web_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "web/ascii.h"

namespace vaxor::web {
namespace {

constexpr std::size_t kCaseCacheLimit = 4096;

int openBeneath(int dirFd, const char* relative) {
  open_how how{};
  // O_NONBLOCK: a FIFO placed in the web root must not hang the network thread.
  how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // RESOLVE_BENEATH refuses any resolution that escapes dirFd, including through ".." or absolute
  // symlinks; magic links are refused as well.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd;
  do {
    fd = ::syscall(SYS_openat2, dirFd, relative, &how, sizeof how);
  } while (fd < 0 && errno == EINTR);
  return static_cast<int>(fd);
}

std::string joined(const std::vector<std::string>& segments) {
  std::string out;
  for (const auto& s : segments) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

// The entry of `dirFd` equal to `name` ignoring ASCII case; the smallest such name when there
// are several, so that the answer does not depend on the order of the folder.
std::optional<std::string> entryIgnoringCase(int dirFd, const std::string& name) {
  int copy = ::dup(dirFd);
  if (copy < 0) return std::nullopt;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (equalsIgnoringCase(candidate, name) && (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

WebRoot::WebRoot(const std::filesystem::path& folder) : folder_(folder) {
  root_.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root_) {
    throw std::runtime_error("cannot open the web root " + folder.string() + ": " +
                             std::strerror(errno));
  }
  // A probe open of the root itself detects a kernel without openat2, which reports ENOSYS, at
  // startup rather than on the first request.
  UniqueFd probe(openBeneath(root_.get(), "."));
  if (!probe && errno == ENOSYS) {
    throw std::runtime_error(
        "this kernel cannot open files beneath a folder (openat2); Linux 5.6 or later is needed");
  }
}

std::optional<OpenedFile> WebRoot::openAt(int dirFd, const std::string& relative) const {
  OpenedFile file;
  // An empty relative path opens the folder itself through ".".
  file.fd.reset(openBeneath(dirFd, relative.empty() ? "." : relative.c_str()));
  if (!file.fd || ::fstat(file.fd.get(), &file.info) != 0) return std::nullopt;
  std::size_t slash = relative.rfind('/');
  file.name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  return file;
}

std::optional<OpenedFile> WebRoot::open(const RequestPath& path) const {
  std::string relative = joined(path.segments);
  if (auto file = openAt(root_.get(), relative)) return file;
  // Case matching is tried only for a missing entry or a non-folder in the path; other errors,
  // such as a refused escape, end here.
  if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
  {
    std::lock_guard lock(mutex_);
    auto it = caseFound_.find(relative);
    if (it != caseFound_.end()) {
      // A cached mapping that no longer opens is dropped, and the walk runs again.
      if (auto file = openAt(root_.get(), it->second)) return file;
      caseFound_.erase(it);
    }
  }
  std::optional<std::string> onDisk = findIgnoringCase(path);
  if (!onDisk) return std::nullopt;
  auto file = openAt(root_.get(), *onDisk);
  if (file) {
    std::lock_guard lock(mutex_);
    // At 4096 entries the whole cache is cleared rather than trimmed.
    if (caseFound_.size() >= kCaseCacheLimit) caseFound_.clear();
    caseFound_[relative] = *onDisk;
  }
  return file;
}

std::optional<std::string> WebRoot::findIgnoringCase(const RequestPath& path) const {
  std::vector<std::string> found;
  for (const std::string& segment : path.segments) {
    auto folder = openAt(root_.get(), joined(found));
    if (!folder || !folder->isFolder()) return std::nullopt;
    struct stat exact {};
    // An exact name is taken without listing the folder; with AT_SYMLINK_NOFOLLOW, a symlink
    // counts as an entry of its own name.
    if (::fstatat(folder->fd.get(), segment.c_str(), &exact, AT_SYMLINK_NOFOLLOW) == 0) {
      found.push_back(segment);
      continue;
    }
    // Otherwise the folder is listed and the smallest name that is equal ignoring case is taken;
    // if there is none, the path does not exist.
    auto entry = entryIgnoringCase(folder->fd.get(), segment);
    if (!entry) return std::nullopt;
    found.push_back(std::move(*entry));
  }
  return joined(found);
}

std::optional<OpenedFile> WebRoot::openIn(const OpenedFile& folder, const char* name) const {
  return openAt(folder.fd.get(), name);
}

}  // namespace vaxor::web
