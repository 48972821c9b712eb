/*
 * Fills a FileStamp from stat(); a path that cannot be stat'ed, or that names something other than
 * a regular file (such as a folder), yields nothing.
 */
#include "host/file_stamp.h"

#include <sys/stat.h>

namespace vaxor {

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{static_cast<unsigned long long>(info.st_dev),
                   static_cast<unsigned long long>(info.st_ino),
                   static_cast<unsigned long long>(info.st_size),
                   info.st_mtim.tv_sec,
                   info.st_mtim.tv_nsec,
                   info.st_ctim.tv_sec,
                   info.st_ctim.tv_nsec};
}

}  // namespace vaxor
