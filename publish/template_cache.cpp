/*
 * Caches decoded template texts for the whole process, keyed by the file's native path and checked
 * against a FileStamp taken before every lookup. load() stamps the file and, under the mutex,
 * returns the stored text when the stamps are equal. Otherwise it reads and decodes the file
 * outside the lock and stores the new entry. Texts are shared pointers to const strings, so a
 * caller keeps its text even after the entry is replaced. templateExtension derives the page
 * extension from a template path.
 */
#include "publish/template_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/encoding.h"
#include "output/file_errors.h"

namespace vaxor::publish {
namespace {

// Closes the descriptor however the read ends.
class OpenFile {
 public:
  // Opens the file read-only; on failure, errno and the path go to throwFileError before any read
  // is tried.
  explicit OpenFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY)) {
    if (fd_ < 0) output::throwFileError(errno, file);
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
  // One byte past the expected size lets the loop see end of file without growing the buffer. With
  // a hint of 100, the reads fill 100 of 101 bytes, the next read returns 0 and the loop stops. A
  // file that grew since it was stamped makes the buffer double.
  bytes.resize(sizeHint + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t got = ::read(in.fd(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      // An interrupted read is retried at the same offset.
      if (errno == EINTR) continue;
      output::throwFileError(errno, file);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Drops the spare byte and any unused doubled space.
  bytes.resize(filled);
  return bytes;
}

}  // namespace

TemplateCache& TemplateCache::shared() {
  // The language initialises this once, even when several threads reach the first call together.
  static TemplateCache cache;
  return cache;
}

std::size_t TemplateCache::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

std::shared_ptr<const std::u16string> TemplateCache::load(const std::filesystem::path& file) {
  const std::optional<FileStamp> stamp = FileStamp::of(file);
  // Without a stamp nothing is read or cached, and the caller gets nullptr.
  if (!stamp) return nullptr;
  {
    std::lock_guard lock(mutex_);
    // A hit needs the same path and an equal stamp; a changed file falls through, and its entry is
    // overwritten below.
    if (Entry* entry = entries_.find(file.native()); entry && entry->stamp == *stamp) {
      return entry->text;
    }
  }
  // Read outside the lock; two pages that miss the same file both read it and keep equal texts.
  auto text = std::make_shared<const std::u16string>(
      decodeText(readWhole(file, static_cast<std::size_t>(stamp->size)), kDefaultCharset));
  std::lock_guard lock(mutex_);
  // Counts completed reads only; hits never increment it.
  ++reads_;
  entries_.put(file.native(), Entry{*stamp, text});
  return text;
}

std::u16string templateExtension(std::u16string_view layoutPath) {
  // When there is no separator, npos + 1 wraps to 0 and the whole path is the name. For example,
  // "tpl/list.htm" gives "htm", "tpl/list" gives "list", and "tpl/list." or "tpl/" gives "html".
  std::u16string_view name = layoutPath.substr(layoutPath.find_last_of(u"/\\") + 1);
  std::size_t dot = name.rfind(u'.');
  std::u16string_view extension = dot == std::u16string_view::npos ? name : name.substr(dot + 1);
  return extension.empty() ? std::u16string(u"html") : std::u16string(extension);
}

}  // namespace vaxor::publish
