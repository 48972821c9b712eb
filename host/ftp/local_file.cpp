#include "host/ftp/local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "host/ftp/error.h"

namespace vaxor::ftp {
namespace {

[[noreturn]] void fail(int error, const char* doing, const std::filesystem::path& path) {
  throw FtpError(Failure::LocalFile,
                 std::string(doing) + " " + path.string() + ": " + std::strerror(error), error);
}

}  // namespace

LocalReader::LocalReader(const std::filesystem::path& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail(errno, "open", path);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail(errno, "stat", path);
  if (!S_ISREG(info.st_mode)) fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "open", path);
}

LocalReader::~LocalReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t LocalReader::read(std::span<char> into) {
  for (;;) {
    ssize_t n = ::read(fd_, into.data(), into.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fail(errno, "read", path_);
  }
}

TempFile::TempFile(std::filesystem::path target) : target_(std::move(target)) {
  std::random_device random;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
    path_ = target_.parent_path() / ("." + target_.filename().string() + suffix);
    // 0666 so that the finished file gets the permissions the process's umask gives new files.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt == 16)) fail(errno, "create", target_);
  }
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(path_.c_str());
}

void TempFile::closeFile() {
  if (fd_ >= 0) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno, "write", target_);
  }
}

void TempFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "write", target_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TempFile::commit(bool failIfExists) {
  closeFile();
  if (failIfExists) {
    // link() refuses an existing target atomically, where a test before rename() would race.
    if (::link(path_.c_str(), target_.c_str()) != 0) fail(errno, "create", target_);
    ::unlink(path_.c_str());
  } else if (::rename(path_.c_str(), target_.c_str()) != 0) {
    fail(errno, "replace", target_);
  }
  committed_ = true;
}

void requireAbsent(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) fail(EEXIST, "create", path);
}

}  // namespace vaxor::ftp
