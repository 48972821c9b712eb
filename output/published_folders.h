#pragma once
// The folders of the web root as the publishers see them: the web root mapped once per page, the
// missing folders on the way to a file created level by level below it (never at or above it),
// and the folders already known to exist remembered, so that writing thousands of pages into a
// few folders costs no more than the file writes themselves.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vaxor {
class Server;
}  // namespace vaxor

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {

class PublishedFolders {
 public:
  explicit PublishedFolders(frame::Frame& frame) : frame_(frame) {}

  // The disk folder that the host maps "/" to.
  const std::filesystem::path& webRoot();
  // The disk path of a web path through the host's mapping, for a file or folder to be written or
  // removed; a path naming the web root itself is refused as well, since nothing may take its
  // place, and so is one whose folders lead out of the web root through a symbolic link.
  std::filesystem::path mapFile(std::u16string_view webPath);
  // Creates the missing folders from below the web root down to `folder`, a mapped path, telling
  // `created` of each one made. A folder outside the web root is refused (the host's MapPath
  // error), also when an existing folder on the way is a link that leads out of it.
  void ensure(const std::filesystem::path& folder,
              const std::function<void(const std::filesystem::path&)>& created = {});
  // After anything was deleted, or when the disk no longer agrees with what was remembered.
  void forget() {
    known_.clear();
    inside_.clear();
  }

 private:
  frame::Frame& frame_;
  const Server* server_ = nullptr;  // the server object whose mapping webRoot_ holds
  std::filesystem::path webRoot_;
  std::unordered_set<std::string> known_;   // folders made or found inside the web root
  std::unordered_set<std::string> inside_;  // folders of mapped files found inside it
};

// True when `path` lies strictly below `folder`, comparing normalised paths element by element.
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace vaxor::output
