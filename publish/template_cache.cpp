#include "publish/template_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/encoding.h"
#include "publish/file_errors.h"

namespace vaxor {
namespace {

// Closes the descriptor however the read ends.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY)) {
    if (fd_ < 0) throwFileError(errno, file);
  }
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string readWhole(const std::filesystem::path& file, std::size_t sizeHint) {
  OpenFile in(file);
  std::string bytes;
  bytes.resize(sizeHint + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t got = ::read(in.fd(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, file);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

TemplateCache& TemplateCache::shared() {
  static TemplateCache cache;
  return cache;
}

std::size_t TemplateCache::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

std::shared_ptr<const std::u16string> TemplateCache::load(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const Stamp stamp{static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino),
                    static_cast<unsigned long long>(info.st_size),
                    info.st_mtim.tv_sec,
                    info.st_mtim.tv_nsec,
                    info.st_ctim.tv_sec,
                    info.st_ctim.tv_nsec};
  {
    std::lock_guard lock(mutex_);
    if (Entry* entry = entries_.find(file.native()); entry && entry->stamp == stamp) {
      return entry->text;
    }
  }
  // Read outside the lock; two pages that miss the same file both read it and keep equal texts.
  auto text = std::make_shared<const std::u16string>(
      decodeText(readWhole(file, static_cast<std::size_t>(info.st_size)), kDefaultCharset));
  std::lock_guard lock(mutex_);
  ++reads_;
  entries_.put(file.native(), Entry{stamp, text});
  return text;
}

}  // namespace vaxor
