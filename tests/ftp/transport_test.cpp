// The FTP transport against a real server on loopback: passive and active data connections, the
// older PASV route, streaming, line ends, names that must not travel, time limits.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>

#include "host/ftp/client.h"
#include "tests/ftp/ftp_test_support.h"

namespace vaxor::test {
namespace {

using ftp::Direction;
using ftp::Failure;
using ftp::FtpClient;
using ftp::FtpError;
using ftp::TransferType;

// The first limit applies to connecting and the second to transfers and replies;
// ReadsMultiLineRepliesWhole uses them in that order.
constexpr ftp::Timeouts kQuick{std::chrono::seconds(5), std::chrono::seconds(5)};

class FtpTransport : public FtpServerTest {
 protected:
  // Setting passive to false selects active data connections.
  ftp::Login login(FtpServer::Account account, bool passive = true) {
    return {FtpServer::kHost, server().port(), account.user, account.password, passive};
  }

  // Returns the kind of the FtpError that step throws. If step throws nothing, a test failure is
  // recorded and ServerReply is returned only so that the function has a value.
  Failure failureOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const FtpError& error) {
      return error.failure();
    }
    ADD_FAILURE() << "no failure";
    return Failure::ServerReply;
  }
};

// Reads in 1000-byte chunks until read returns 0, then calls finish, which ends the transfer so
// that the connection can take the next command.
std::string readAll(ftp::RemoteFile& file) {
  std::string all;
  std::array<char, 1000> buffer;
  while (std::size_t n = file.read(buffer)) all.append(buffer.data(), n);
  file.finish();
  return all;
}

// A folder name holding double quotes must be made and removed as one name. After the upload, the
// listing has two entries, and only the quoted folder is a directory.
TEST_F(FtpTransport, KeepsOneConnectionAndItsCurrentFolderAcrossCalls) {
  FtpClient client(kQuick);
  client.connect(login(FtpServer::writer));
  EXPECT_EQ(client.currentDirectory(), "/");
  client.makeDirectory("site");
  client.changeDirectory("site");
  client.makeDirectory("with \"quotes\"");
  EXPECT_EQ(client.currentDirectory(), "/site");
  auto file = client.open("page.htm", Direction::Upload, TransferType::Binary);
  file->write("<p>x</p>");
  file->finish();
  EXPECT_EQ(readFile(remote("/site/page.htm")), "<p>x</p>");

  auto entries = client.list();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.directory, entry.name == "with \"quotes\"") << entry.name;
  }
  auto names = client.nameList();
  EXPECT_EQ(names.size(), 2u);
  client.rename("page.htm", "renamed.htm");
  client.deleteFile("renamed.htm");
  client.removeDirectory("with \"quotes\"");
  EXPECT_TRUE(client.list().empty());
  EXPECT_TRUE(std::filesystem::is_empty(remote("/site")));
}

// Sends 300000 bytes both ways, once in active mode with the writer account and once through the
// legacy account's PASV route.
TEST_F(FtpTransport, ActiveModeAndTheOlderPasvRouteCarryTheSameBytes) {
  std::string bytes = binaryBytes(300000);
  writeFile(remote("/blob.bin"), bytes);
  // The legacy account refuses EPSV and announces a foreign address in its PASV reply; the data
  // connection must still go to the server we talk to.
  for (auto l : {login(FtpServer::writer, false), login(FtpServer::legacy, true)}) {
    SCOPED_TRACE(l.user);
    FtpClient client(kQuick);
    client.connect(l);
    auto down = client.open("/blob.bin", Direction::Download, TransferType::Binary);
    EXPECT_EQ(readAll(*down), bytes);
    auto up = client.open("/copy.bin", Direction::Upload, TransferType::Binary);
    up->write(bytes);
    up->finish();
    EXPECT_EQ(readFile(remote("/copy.bin")), bytes);
  }
}

// An ASCII upload turns LF into CR LF on the wire. Opening the file in ASCII mode exposes the raw
// wire bytes, and the download turns them back into LF.
TEST_F(FtpTransport, AsciiTransfersOfLocalFilesConvertLineEndsBothWays) {
  FtpClient client(kQuick);
  client.connect(login(FtpServer::writer));
  writeFile(local("unix.txt"), "line one\nline two\n");
  client.upload(local("unix.txt"), "/text.txt", TransferType::Ascii);
  // The server keeps text in its own form (LF); the wire carried CR LF.
  EXPECT_EQ(readFile(remote("/text.txt")), "line one\nline two\n");
  auto wire = client.open("/text.txt", Direction::Download, TransferType::Ascii);
  EXPECT_EQ(readAll(*wire), "line one\r\nline two\r\n");
  client.download("/text.txt", local("back.txt"), TransferType::Ascii, false);
  EXPECT_EQ(readFile(local("back.txt")), "line one\nline two\n");
}

// Uses the control channel directly, with no client. The last "211 " begins just after the last CR
// LF, so the reply text holds every line of FEAT and no trailing line end.
TEST_F(FtpTransport, ReadsMultiLineRepliesWhole) {
  ftp::ControlChannel control(
      ftp::Socket::connect(FtpServer::kHost, server().port(), kQuick.connect), kQuick.transfer);
  EXPECT_EQ(control.readReply().code, 220);
  ftp::Reply features = control.exchange("FEAT");
  EXPECT_EQ(features.code, 211);
  EXPECT_NE(features.text.find("\r\n EPSV"), std::string::npos);
  EXPECT_EQ(features.text.rfind("211 ", std::string::npos), features.text.rfind("\r\n") + 2);
  // The next reply belongs to the next command: nothing of the long one is left over.
  EXPECT_EQ(control.exchange("NOOP").code, 200);
}

// CR LF, a lone LF and NUL are each refused with InvalidArgument. The connection stays up,
// victim.htm is untouched, and nameList shows that no folder was made.
TEST_F(FtpTransport, RefusesLineBreaksInNamesBeforeSendingAnything) {
  FtpClient client(kQuick);
  client.connect(login(FtpServer::writer));
  writeFile(remote("/victim.htm"), "keep");
  for (const std::string& name : {std::string("a\r\nDELE victim.htm"),
                                  std::string("a\nDELE victim.htm"), std::string("a\0b", 3)}) {
    EXPECT_EQ(failureOf([&] { client.makeDirectory(name); }), Failure::InvalidArgument);
    EXPECT_EQ(failureOf([&] { client.rename("victim.htm", name); }), Failure::InvalidArgument);
  }
  EXPECT_TRUE(client.connected());
  EXPECT_EQ(readFile(remote("/victim.htm")), "keep");
  EXPECT_EQ(client.nameList(), std::vector<std::string>{"victim.htm"});
}

// While a file is open, any other command fails with TransferInProgress.
TEST_F(FtpTransport, OneOpenFileHoldsTheConnectionUntilItIsFinished) {
  FtpClient client(kQuick);
  client.connect(login(FtpServer::writer));
  auto file = client.open("/a.txt", Direction::Upload, TransferType::Binary);
  EXPECT_EQ(failureOf([&] { client.makeDirectory("x"); }), Failure::TransferInProgress);
  file->write("abc");
  file->finish();
  client.makeDirectory("x");
  EXPECT_EQ(readFile(remote("/a.txt")), "abc");
  // A file dropped before its end leaves the conversation out of step: the connection goes.
  auto unfinished = client.open("/a.txt", Direction::Download, TransferType::Binary);
  unfinished.reset();
  EXPECT_FALSE(client.connected());
}

// Binding to port 0 lets the system pick a free port, which getsockname then reads back.
TEST_F(FtpTransport, NoWaitOutlastsTheTimeLimit) {
  // A peer that accepts connections and never says a word.
  int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

  // With 500 ms limits, the connect attempt to the silent peer must time out waiting for the
  // greeting. The staller account's download must time out too, drop the connection and leave no
  // local file.
  const ftp::Timeouts short_{std::chrono::milliseconds(500), std::chrono::milliseconds(500)};
  auto started = std::chrono::steady_clock::now();
  FtpClient client(short_);
  EXPECT_EQ(failureOf([&] {
              client.connect({FtpServer::kHost, ntohs(address.sin_port), "u", "p", true});
            }),
            Failure::Timeout);
  ::close(silent);

  client.connect(login(FtpServer::staller));
  EXPECT_EQ(
      failureOf([&] { client.download("/none", local("none"), TransferType::Binary, false); }),
      Failure::Timeout);
  EXPECT_FALSE(client.connected());
  EXPECT_TRUE(std::filesystem::is_empty(localFolder()));
  // Generous: only a wait without a limit could come near it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
}  // namespace vaxor::test
