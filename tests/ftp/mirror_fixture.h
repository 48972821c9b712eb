#pragma once
// Mirroring tests: a temporary site whose configuration points at real FTP servers on loopback.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "host/runtime.h"
#include "tests/support/ftp_server.h"
#include "tests/support/site_fixture.h"
#include "tests/support/temp_dir.h"

namespace vaxor::test {

class MirrorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (auto& server : servers_) server = std::make_unique<FtpServer>();
  }
  static void TearDownTestSuite() {
    for (auto& server : servers_) server.reset();
  }
  void SetUp() override {
    for (auto& server : servers_) {
      for (const auto& entry : std::filesystem::directory_iterator(server->root())) {
        std::filesystem::remove_all(entry.path());
      }
    }
  }

  static FtpServer& server(std::size_t i) { return *servers_.at(i); }
  // The port as the configuration gives it: the FTP object's port is a signed 16-bit number.
  static std::string portText(std::size_t i) {
    return std::to_string(static_cast<int16_t>(server(i).port()));
  }
  // A server file by its remote path, given as UTF-8; the server keeps names in code page 936.
  static std::filesystem::path remote(std::size_t i, std::string_view path) {
    std::string bytes = encodeText(fromUtf8(path), kDefaultCharset);
    return server(i).root() / std::filesystem::path(bytes).relative_path();
  }

  // Switches mirroring on for the given servers (by index) and accounts, and starts a new page so
  // that syscode reads them from Config.
  void configure(std::vector<std::size_t> which, FtpServer::Account account = FtpServer::writer) {
    std::string ips, users, passwords, ports;
    for (std::size_t i : which) {
      std::string sep = ips.empty() ? "" : "|";
      ips += sep + FtpServer::kHost;
      users += sep + account.user;
      passwords += sep + account.password;
      ports += sep + portText(i);
    }
    site.sql("UPDATE Config SET useFTP=1, ipFTP='" + ips + "', userFTP='" + users + "', passFTP='" +
             passwords + "', portFTP='" + ports + "'");
    site.newPage();
  }
  // A file below the web root, by its web path in UTF-8.
  void publish(std::string_view webPath, std::string_view bytes) {
    site.dir().write("www" + std::string(webPath), bytes);
  }
  std::u16string session(std::u16string_view key) {
    return rt::text(site.page().session().get(key));
  }

  SiteFixture site;

 private:
  static inline std::array<std::unique_ptr<FtpServer>, 2> servers_;
};

// Every byte value, CR, LF and NUL among them.
inline std::string pictureBytes(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 256 + static_cast<std::size_t>(seed)) & 0xff);
  }
  return bytes;
}

}  // namespace vaxor::test
