#pragma once
// Local ends of whole-file transfers. Failures are FtpError LocalFile with the system's errno.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

namespace vaxor::ftp {

// A regular file opened for reading.
class LocalReader {
 public:
  explicit LocalReader(const std::filesystem::path& path);
  ~LocalReader();
  LocalReader(const LocalReader&) = delete;
  LocalReader& operator=(const LocalReader&) = delete;
  // Up to into.size() bytes; 0 at the end.
  std::size_t read(std::span<char> into);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// A new file beside `target` that takes the target's place only on commit(); dropped otherwise.
class TempFile {
 public:
  explicit TempFile(std::filesystem::path target);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void write(std::string_view bytes);
  // Puts the file in the target's place; with `failIfExists` an existing target stays and the
  // commit fails (EEXIST).
  void commit(bool failIfExists);

 private:
  void closeFile();

  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool committed_ = false;
};

// Throws LocalFile EEXIST when something exists at `path`.
void requireAbsent(const std::filesystem::path& path);

}  // namespace vaxor::ftp
