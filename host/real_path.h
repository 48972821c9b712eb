#pragma once
// Symbolic links inside a site's folders may point anywhere. Whatever the system reads, writes,
// deletes or serves must still lie inside the folder it belongs to once the links on the way are
// resolved: the web root for pages and files, the label folder for labels. A web host serving
// files asks the same question before it opens one.

#include <filesystem>

namespace vaxor {

// How much of a path a file operation follows.
enum class LinkUse {
  // Opening to read (or serve) follows every link, the last part included.
  Whole,
  // Creating, replacing or removing acts on the last part itself (a link there is replaced or
  // removed, never followed), so only the folders on the way count.
  FoldersOnly,
};

// True when `path`, with every symbolic link on the way resolved, is `root` or lies below it
// (`root` resolved as well). The part of `path` that does not exist yet counts as written, after
// "." and ".." are applied.
bool staysInside(const std::filesystem::path& path, const std::filesystem::path& root,
                 LinkUse use = LinkUse::Whole);

}  // namespace vaxor
