#pragma once
// What tells a file's content apart without reading it: identity, size and the modification and
// change times to the nanosecond. Caches of files that are read often (templates, label files)
// keep the stamp with what they made of the file and read it again only when the stamp differs.

#include <filesystem>
#include <optional>

namespace vaxor {

struct FileStamp {
  unsigned long long device = 0, inode = 0, size = 0;
  long long modifiedSeconds = 0, modifiedNanos = 0, changedSeconds = 0, changedNanos = 0;
  bool operator==(const FileStamp&) const = default;

  // The stamp of the regular file at `file`; nothing when no regular file is there.
  static std::optional<FileStamp> of(const std::filesystem::path& file);
};

}  // namespace vaxor
