/*
 * Caches decoded template texts per TemplateFiles object, keyed by the file's native path. Each
 * entry is checked against a stamp of device, inode, size and modification and change times.
 * read() opens the file first and takes the stamp with fstat on that descriptor, so the stamp and
 * the bytes come from the same open file. A matching stamp returns the cached text; otherwise the
 * file is read, decoded and its entry replaced. templateExtension derives the page extension from
 * a template path.
 */
#include "publish/template_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/encoding.h"
#include "publish/file_errors.h"

namespace vaxor {
namespace {

// Accepts a negative descriptor, so read() can wrap open's result before checking it and still
// close a valid one on every exit.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string readAll(int fd, const std::filesystem::path& file, std::size_t sizeHint) {
  std::string bytes;
  bytes.reserve(sizeHint);
  // Reads in 64 KiB chunks. The reserve taken from fstat's size means appends up to that size
  // never reallocate.
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, file);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::shared_ptr<const std::u16string> TemplateFiles::read(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // A missing file, or a path that runs through a non-directory, counts as no template. Other
    // open errors, such as permission, throw.
    if (errno == ENOENT || errno == ENOTDIR) return nullptr;
    throwFileError(errno, file);
  }
  struct stat info {};
  // Taking the stamp from the open descriptor makes it describe the file actually read, even if
  // the path is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) throwFileError(errno, file);
  // A directory or other non-regular file gives nullptr, just as a missing one does.
  if (!S_ISREG(info.st_mode)) return nullptr;
  const Stamp stamp{static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino),
                    static_cast<unsigned long long>(info.st_size),
                    info.st_mtim.tv_sec,
                    info.st_mtim.tv_nsec,
                    info.st_ctim.tv_sec,
                    info.st_ctim.tv_nsec};
  // operator[] inserts an empty entry on a first lookup, and its null text makes the check below
  // fail so the file is read. If reading throws, the empty entry stays and the next call reads
  // again.
  Entry& entry = entries_[file.native()];
  if (entry.text && entry.stamp == stamp) return entry.text;
  std::string bytes = readAll(fd.get(), file, static_cast<std::size_t>(info.st_size));
  entry = Entry{stamp, std::make_shared<const std::u16string>(decodeText(bytes, kDefaultCharset))};
  // Incremented only when the bytes were actually read from disk.
  ++reads_;
  return entry.text;
}

std::u16string templateExtension(std::u16string_view layoutPath) {
  std::u16string_view name = layoutPath.substr(layoutPath.find_last_of(u"/\\") + 1);
  std::size_t dot = name.rfind(u'.');
  std::u16string_view extension = dot == std::u16string_view::npos ? name : name.substr(dot + 1);
  return extension.empty() ? std::u16string(u"html") : std::u16string(extension);
}

}  // namespace vaxor
