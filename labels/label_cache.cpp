#include "labels/label_cache.h"

#include <fstream>
#include <iterator>
#include <variant>

#include "host/encoding.h"

namespace vaxor::labels {
namespace {

constexpr char16_t kMissingFile[] = u"系统找不到指定的文件。";

}  // namespace

LabelCache& LabelCache::shared() {
  static LabelCache cache;
  return cache;
}

std::size_t LabelCache::parses() const {
  std::lock_guard lock(mutex_);
  return parses_;
}

LabelLoad LabelCache::load(const std::filesystem::path& file) {
  const std::optional<FileStamp> stamp = FileStamp::of(file);
  if (!stamp) return {nullptr, kMissingFile};
  {
    std::lock_guard lock(mutex_);
    if (Entry* entry = entries_.find(file.native()); entry && entry->stamp == *stamp) {
      return entry->load;
    }
  }

  // Parsed outside the lock: another page may read other labels meanwhile. Two pages that miss
  // the same file both parse it, and the later one's entry stays; both are equal.
  std::ifstream in(file, std::ios::binary);
  if (!in) return {nullptr, kMissingFile};
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  LabelLoad result;
  auto parsed = parseLabelFile(bytes);
  if (auto* label = std::get_if<LabelFile>(&parsed)) {
    result.label = std::make_shared<const LabelFile>(std::move(*label));
  } else {
    result.error = std::get<LabelFileError>(parsed).reason;
  }

  std::lock_guard lock(mutex_);
  ++parses_;
  entries_.put(file.native(), Entry{*stamp, result});
  return result;
}

}  // namespace vaxor::labels
