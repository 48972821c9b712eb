#pragma once
// FTP objects pointed at the suite's loopback server.

#include <chrono>
#include <memory>
#include <string>

#include "ftp/aspftp.h"
#include "host/encoding.h"
#include "tests/ftp/ftp_test_support.h"

namespace vaxor::test {

inline constexpr ftp::Timeouts kQuickTimeouts{std::chrono::seconds(5), std::chrono::seconds(5)};

class AspFtpTest : public FtpServerTest {
 protected:
  // An object set up for `account`, not yet connected. The server's port is usually above 32767:
  // it goes in as the negative 16-bit number that pages would have to give.
  static std::shared_ptr<aspftp::ASPFTP> objectFor(FtpServer::Account account) {
    auto object = std::make_shared<aspftp::ASPFTP>();
    object->setTimeouts(kQuickTimeouts);
    object->setServerName(fromUtf8(FtpServer::kHost));
    object->setUserID(fromUtf8(account.user));
    object->setPassword(fromUtf8(account.password));
    object->setPort(static_cast<int16_t>(server().port()));
    return object;
  }
  static std::shared_ptr<aspftp::ASPFTP> connected(FtpServer::Account account) {
    auto object = objectFor(account);
    EXPECT_TRUE(object->bConnect()) << toUtf8(object->sError());
    return object;
  }
  // Local paths as pages pass them.
  std::u16string localText(std::string_view name) const { return fromUtf8(local(name).string()); }
};

}  // namespace vaxor::test
