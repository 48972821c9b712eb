#pragma once
// Opening files below the web root. The kernel resolves every path beneath the root folder
// (openat2 with RESOLVE_BENEATH), so neither "..", an absolute path nor a symbolic link can reach
// a file outside it. Where the exact path is missing, a name that differs only in the case of
// ASCII letters is taken instead: published templates link both "Images/" and "images/".

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "web/request_path.h"
#include "web/unique_fd.h"

namespace vaxor::web {

struct OpenedFile {
  UniqueFd fd;
  struct stat info {};
  std::string name;  // the last segment as found on disk

  bool isFolder() const { return S_ISDIR(info.st_mode); }
  bool isFile() const { return S_ISREG(info.st_mode); }
};

class WebRoot {
 public:
  // Throws std::runtime_error naming the folder when it cannot be opened, or when the kernel
  // cannot resolve paths beneath a folder (Linux before 5.6).
  explicit WebRoot(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }
  // The file or folder at `path`; nullopt when there is none (or it lies outside the root).
  std::optional<OpenedFile> open(const RequestPath& path) const;
  // `name` inside an opened folder, exactly as given.
  std::optional<OpenedFile> openIn(const OpenedFile& folder, const char* name) const;

 private:
  std::optional<OpenedFile> openAt(int dirFd, const std::string& relative) const;
  // The path on disk whose segments equal the asked ones ignoring ASCII case, or nullopt.
  std::optional<std::string> findIgnoringCase(const RequestPath& path) const;

  std::filesystem::path folder_;
  UniqueFd root_;
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::string, std::string> caseFound_;  // asked -> on disk
};

}  // namespace vaxor::web
