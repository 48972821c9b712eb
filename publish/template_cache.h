#pragma once
// Page template files read once and kept while they stay unchanged on disk (same identity, size
// and times), decoded from the default code page. A publishing run reads the same few templates
// for thousands of articles; each is read again only when its file changes. One cache serves every
// component object of the process: entries never change once made, and a mutex guards the index.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "host/db/lru_cache.h"

namespace vaxor {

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
  struct Stamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedSeconds = 0, modifiedNanos = 0, changedSeconds = 0, changedNanos = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const std::u16string> text;
  };

  mutable std::mutex mutex_;
  db::LruCache<char, Entry> entries_;
  std::size_t reads_ = 0;
};

}  // namespace vaxor
