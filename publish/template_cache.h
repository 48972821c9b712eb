#pragma once
// Page template files read once and kept while they stay unchanged on disk (same identity, size
// and times), decoded from the default code page. A publishing run reads the same few templates
// for thousands of articles; each is read again only when its file changes. One cache serves every
// component object of the process: entries never change once made, and a mutex guards the index.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/db/lru_cache.h"
#include "host/file_stamp.h"

namespace vaxor::publish {

class TemplateCache {
 public:
  explicit TemplateCache(std::size_t capacity = 256) : entries_(capacity) {}

  // The process's cache.
  static TemplateCache& shared();

  // The text of the template file at `file`; nullptr when no file is there. A file that exists
  // but cannot be read is a ScriptError with the system's reason.
  std::shared_ptr<const std::u16string> load(const std::filesystem::path& file);

  // How many times a file was actually read, for tests and benchmarks.
  std::size_t reads() const;

 private:
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const std::u16string> text;
  };

  mutable std::mutex mutex_;
  db::LruCache<char, Entry> entries_;
  std::size_t reads_ = 0;
};

// The extension of the pages built from a template: the text after the last "." of the file's
// name (the whole name when it has none), or "html" when that is empty.
std::u16string templateExtension(std::u16string_view layoutPath);

}  // namespace vaxor::publish
