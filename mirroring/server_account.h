#pragma once
// The FTP servers a site mirrors to, as its configuration lists them: host names, users,
// passwords and ports, each a "|"-separated list with one entry per server.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::mirroring {

struct ServerAccount {
  int number = 0;  // from 1, in the order of the configuration
  std::string host;
  uint16_t port = 21;
  std::string user;
  std::string password;

  // What the manifest knows the server by: "user@host:port" (never the password).
  std::string key() const;
  // How messages name the server: "FTP server 1 (user@host:port)".
  std::string name() const;
};

// The servers of the four lists. A user, password or port list shorter than the host list, or a
// port that is no number from 1 to 65535, is a MirrorError naming the server; an empty port
// means 21.
std::vector<ServerAccount> serverAccounts(std::u16string_view hosts, std::u16string_view users,
                                          std::u16string_view passwords,
                                          std::u16string_view ports);

// A mistake in the mirroring settings, or a state that keeps mirroring from starting.
struct MirrorError {
  std::string message;
};

}  // namespace vaxor::mirroring
