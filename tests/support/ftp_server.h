#pragma once
// A real FTP server for the tests: Debian's pyftpdlib, driven by ftp_server.py, listening on
// 127.0.0.1 on a port of its own choosing, over a fresh temporary folder. It is started by the
// constructor (which waits until it listens) and stopped by the destructor; it also stops by
// itself when the test process goes away.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/script_server.h"

namespace vaxor::test {

class FtpServer {
 public:
  struct Account {
    const char* user;
    const char* password;
  };
  // May do everything.
  static constexpr Account writer{"writer", "writer-pw"};
  // May list and download only; writes are refused with "550 Permission denied.".
  static constexpr Account reader{"reader", "reader-pw"};
  // The server drops the connection after kCutAfter bytes of any upload or download.
  static constexpr Account breaker{"breaker", "breaker-pw"};
  // Transfers and listings start and then never move.
  static constexpr Account staller{"staller", "staller-pw"};
  // No EPSV; PASV announces an address where nothing answers.
  static constexpr Account legacy{"legacy", "legacy-pw"};
  static constexpr std::size_t kCutAfter = 4096;
  static constexpr const char* kHost = "127.0.0.1";

  FtpServer();
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  uint16_t port() const { return server_->port(); }
  // The folder the accounts see as "/".
  const std::filesystem::path& root() const { return root_; }
  // The server's log, for a failing test to look at.
  std::filesystem::path logFile() const { return folder_ / "server.log"; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path root_;
  std::unique_ptr<ScriptServer> server_;
};

}  // namespace vaxor::test
