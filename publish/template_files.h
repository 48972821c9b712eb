#pragma once
// The page template files of the publishers, read once and kept while they stay unchanged on
// disk: publishing all classes reads the same few templates for hundreds of classes. The cache
// belongs to one component object, so it lives no longer than the page that publishes.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vaxor {

class TemplateFiles {
 public:
  // The text of the template at `file`, decoded from the system's default code page, or null when
  // no regular file is there. Read again when the file's identity, size or times changed. A file
  // that is there but cannot be read is ScriptError (70 permission denied, ...).
  std::shared_ptr<const std::u16string> read(const std::filesystem::path& file);

  // How many times a file was actually read, for tests.
  std::size_t reads() const { return reads_; }

 private:
  struct Stamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedSeconds = 0, modifiedNanos = 0, changedSeconds = 0, changedNanos = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const std::u16string> text;
  };

  std::unordered_map<std::string, Entry> entries_;
  std::size_t reads_ = 0;
};

// The extension of the pages built from a template: the text after the last "." of the file's
// name (the whole name when it has none), or "html" when that is empty.
std::u16string templateExtension(std::u16string_view layoutPath);

}  // namespace vaxor
