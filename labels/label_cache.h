#pragma once
// Label files read once and kept while they stay unchanged on disk. A page names the same labels
// on every page of a publishing run; each is parsed once per change of the file, not once per
// page. One cache serves every component object of the process: its entries never change after
// they are made, and a mutex guards the index.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "host/db/lru_cache.h"
#include "host/file_stamp.h"
#include "labels/label_file.h"

namespace vaxor::labels {

// A label file as read: the label, or why there is none.
struct LabelLoad {
  std::shared_ptr<const LabelFile> label;
  std::u16string error;
  explicit operator bool() const { return label != nullptr; }
};

class LabelCache {
 public:
  explicit LabelCache(std::size_t capacity = 512) : entries_(capacity) {}

  // The process's cache.
  static LabelCache& shared();

  // The label file at `file`, parsed again only when its identity, size or times changed since
  // it was read. A file that is missing or cannot be read is never kept.
  LabelLoad load(const std::filesystem::path& file);

  // How many times a file was actually parsed, for tests and benchmarks.
  std::size_t parses() const;

 private:
  struct Entry {
    FileStamp stamp;
    LabelLoad load;
  };

  mutable std::mutex mutex_;
  db::LruCache<char, Entry> entries_;
  std::size_t parses_ = 0;
};

}  // namespace vaxor::labels
