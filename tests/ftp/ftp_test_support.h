#pragma once
// Shared by the FTP tests: the loopback server of the suite, a local scratch folder per test and
// small file helpers.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/ftp_server.h"
#include "tests/support/temp_dir.h"

namespace vaxor::test {

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every byte value, CR, LF and NUL among them, in a pattern that does not repeat too soon.
inline std::string binaryBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
  return bytes;
}

class FtpServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<FtpServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(server().root())) {
      std::filesystem::remove_all(entry.path());
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-ftp-local-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    local_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(local_, ignored);
  }

  static FtpServer& server() { return *server_; }
  // A file of the server's tree, by its remote path ("/a/b.htm").
  static std::filesystem::path remote(std::string_view path) {
    return server().root() / std::filesystem::path(path).relative_path();
  }
  // A file of this test's local scratch folder.
  std::filesystem::path local(std::string_view name) const { return local_ / name; }
  const std::filesystem::path& localFolder() const { return local_; }

 private:
  static inline std::unique_ptr<FtpServer> server_;
  std::filesystem::path local_;
};

}  // namespace vaxor::test
