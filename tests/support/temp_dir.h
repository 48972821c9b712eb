#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

namespace vaxor::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (creating its folders) and returns its path.
  std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
  // The bytes of a file below the folder; "" when it is missing.
  std::string read(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// The bytes of a file; "" when it is missing.
std::string readFile(const std::filesystem::path& path);

}  // namespace vaxor::test
