#include "output/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "output/file_errors.h"

namespace vaxor::output {
namespace {

// Taking the temporary name over from a dead writer; more attempts only meet concurrent writers.
constexpr int kNamingAttempts = 4;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting what close reports (a delayed write error shows up here).
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// One writev for the usual case; loops only on a short write.
void writeAll(int fd, std::span<const std::string_view> pieces, const std::filesystem::path& path) {
  std::vector<iovec> chunks;
  chunks.reserve(pieces.size());
  for (auto piece : pieces) {
    if (!piece.empty()) chunks.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  std::size_t next = 0;
  while (next < chunks.size()) {
    int count = static_cast<int>(std::min<std::size_t>(chunks.size() - next, IOV_MAX));
    ssize_t written = ::writev(fd, &chunks[next], count);
    if (written < 0) {
      if (errno == EINTR) continue;
      throwFileError(errno, path);
    }
    auto left = static_cast<std::size_t>(written);
    while (next < chunks.size() && left >= chunks[next].iov_len) {
      left -= chunks[next].iov_len;
      ++next;
    }
    if (left > 0) {
      chunks[next].iov_base = static_cast<char*>(chunks[next].iov_base) + left;
      chunks[next].iov_len -= left;
    }
  }
}

// Removes the temporary name unless it was renamed into place.
class TemporaryName {
 public:
  explicit TemporaryName(std::filesystem::path path) : path_(std::move(path)) {}
  ~TemporaryName() {
    if (named_) ::unlink(path_.c_str());
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void setNamed(bool named) { named_ = named; }

 private:
  std::filesystem::path path_;
  bool named_ = false;
};

// Gives the nameless file `fd` the temporary name, taking the name over from a file that a dead
// writer left there.
void nameFile(int fd, TemporaryName& temp) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.path().c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.setNamed(true);
      return;
    }
    if (errno != EEXIST) throwFileError(errno, temp.path());
    ::unlink(temp.path().c_str());
  }
  throwFileError(EEXIST, temp.path());
}

// Filesystems without nameless files: the content is written under the temporary name itself
// (there, two writers of the same page at the same moment can still publish a part page).
int openNamed(TemporaryName& temp) {
  for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
    int fd = ::open(temp.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.setNamed(true);
      return fd;
    }
    if (errno != EEXIST) throwFileError(errno, temp.path());
    ::unlink(temp.path().c_str());
  }
  throwFileError(EEXIST, temp.path());
}

}  // namespace

std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
  std::filesystem::path name = target.filename();
  return target.parent_path() / ("." + name.string() + ".vaxor-tmp");
}

void replaceFileAtomically(const std::filesystem::path& target,
                           std::span<const std::string_view> pieces,
                           const std::function<void()>& beforeRename) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  TemporaryName temp(temporaryNameFor(target));

  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  bool nameless = fd >= 0;
  if (!nameless) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throwFileError(errno, folder);
    fd = openNamed(temp);
  }
  Descriptor file(fd);
  writeAll(file.get(), pieces, target);
  if (nameless) nameFile(file.get(), temp);
  if (file.close() != 0) throwFileError(errno, target);
  if (beforeRename) beforeRename();
  // A concurrent writer of the same page may have taken the name over by now (ENOENT here); the
  // page then holds that writer's whole content, and this write is reported as failed.
  if (::rename(temp.path().c_str(), target.c_str()) != 0) throwFileError(errno, target);
  temp.setNamed(false);
}

bool createFileAtomically(const std::filesystem::path& target,
                          std::span<const std::string_view> pieces) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    Descriptor file(fd);
    writeAll(file.get(), pieces, target);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return false;
      throwFileError(errno, target);
    }
    if (file.close() != 0) {
      const int error = errno;
      ::unlink(target.c_str());
      throwFileError(error, target);
    }
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throwFileError(errno, folder);
  TemporaryName temp(temporaryNameFor(target));
  Descriptor file(openNamed(temp));
  writeAll(file.get(), pieces, target);
  if (file.close() != 0) throwFileError(errno, target);
  if (::link(temp.path().c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throwFileError(errno, target);
  }
  return true;
}

}  // namespace vaxor::output
