/*
 * Turns the four "|"-separated configuration lists into one ServerAccount per host entry, numbered
 * from 1. Each entry is trimmed and converted to UTF-8, except passwords, which are split but not
 * trimmed. The host list decides how many accounts there are: shorter user or password lists
 * throw, and extra entries in them are ignored.
 */
#include "mirroring/server_account.h"

#include <charconv>

#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::mirroring {
namespace {

// Empty input gives no entries rather than one empty entry. Otherwise each piece becomes one
// entry, so position i lines up with server i + 1 in every list.
std::vector<std::string> entries(std::u16string_view list) {
  std::vector<std::string> out;
  if (list.empty()) return out;
  for (const std::u16string& entry : rt::Split(list, u"|")) out.push_back(toUtf8(rt::Trim(entry)));
  return out;
}

}  // namespace

std::string ServerAccount::key() const {
  return user + "@" + host + ":" + std::to_string(port);
}

std::string ServerAccount::name() const {
  return "FTP server " + std::to_string(number) + " (" + key() + ")";
}

std::vector<ServerAccount> serverAccounts(std::u16string_view hosts, std::u16string_view users,
                                          std::u16string_view passwords,
                                          std::u16string_view ports) {
  const std::vector<std::string> hostList = entries(hosts);
  const std::vector<std::string> userList = entries(users);
  // Passwords keep their blanks: they are the server's to judge.
  std::vector<std::string> passwordList;
  if (!passwords.empty()) {
    for (const std::u16string& p : rt::Split(passwords, u"|")) passwordList.push_back(toUtf8(p));
  }
  const std::vector<std::string> portList = entries(ports);
  std::vector<ServerAccount> accounts;
  for (std::size_t i = 0; i < hostList.size(); ++i) {
    ServerAccount account;
    account.number = static_cast<int>(i + 1);
    account.host = hostList[i];
    const std::string which = "FTP server " + std::to_string(i + 1);
    // The empty check is on the trimmed host, so a host entry of only blanks is refused here.
    if (account.host.empty()) throw MirrorError{which + " has no host name (ipFTP)"};
    if (i >= userList.size()) throw MirrorError{which + " has no user (userFTP)"};
    if (i >= passwordList.size()) throw MirrorError{which + " has no password (passFTP)"};
    account.user = userList[i];
    account.password = passwordList[i];
    // A missing or empty port entry keeps the struct's default of 21.
    if (i < portList.size() && !portList[i].empty()) {
      const std::string& text = portList[i];
      int64_t port = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
      // Text that is not wholly a number, such as "21x", becomes 0 and so fails the range check
      // below.
      if (error != std::errc() || end != text.data() + text.size()) port = 0;
      // The configuration may hold the port as a signed 16-bit number, 65535 as -1.
      if (port < 0 && port >= -32768) port += 65536;
      if (port < 1 || port > 65535) {
        throw MirrorError{which + " has a port that is no number from 1 to 65535 (portFTP \"" +
                          text + "\")"};
      }
      account.port = static_cast<uint16_t>(port);
    }
    accounts.push_back(std::move(account));
  }
  return accounts;
}

}  // namespace vaxor::mirroring
