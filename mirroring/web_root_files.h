#pragma once
// The files of a web root as mirroring sees them: every regular file below it (symbolic links
// are not followed, so nothing outside is sent), by web path, with its size and the digest of its
// content. A digest is computed again only for a file whose size or modification time changed
// since the manifest last saw it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vaxor::mirroring {

class Manifest;

struct LocalFile {
  std::string path;  // web path, "/html/1.html" (UTF-8)
  std::filesystem::path disk;
  int64_t size = 0;
  std::string hash;
};

// In web path order. Files that cannot be read are left out and named in `unreadable`.
std::vector<LocalFile> webRootFiles(const std::filesystem::path& webRoot, Manifest& manifest,
                                    std::vector<std::string>& unreadable);

// Whether a web path is one of mirroring's own temporary names.
bool isTemporaryName(std::string_view path);
// The temporary name an upload of `path` travels under until it is renamed into place.
std::string temporaryNameOf(const std::string& path);

}  // namespace vaxor::mirroring
