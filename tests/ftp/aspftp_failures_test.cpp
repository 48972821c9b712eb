// The FTP object when things go wrong: refused logins and writes, missing files, servers that
// vanish in the middle of a transfer or never answer. Each answers false or "" with the error
// state pages rely on; nothing raises, nothing waits past the time limit, no local file is lost.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tests/ftp/aspftp_fixture.h"

namespace vaxor::test {
namespace {

// A loopback port where nothing listens.
uint16_t closedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

TEST_F(AspFtpTest, AWrongPasswordOrAnUnreachableServerGivesNoConnection) {
  auto o = objectFor(FtpServer::writer);
  o->setPassword(u"wrong");
  EXPECT_FALSE(o->bConnect());
  EXPECT_EQ(o->lErrorNum(), 530);
  EXPECT_EQ(o->sErrorDesc(), u"Authentication failed.");
  EXPECT_FALSE(o->bMakeDir(u"/x"));
  EXPECT_EQ(o->sError(), u"-1: No available connection.");
  // Operations that connect by themselves report the connection, not the server's words.
  writeFile(local("a.htm"), "a");
  EXPECT_FALSE(o->bPutFile(localText("a.htm"), u"/a.htm"));
  EXPECT_EQ(o->sError(), u"-1: Could not connect to server.");
  EXPECT_FALSE(o->bQMakeDir(u"127.0.0.1", u"writer", u"wrong", u"/x"));
  EXPECT_EQ(o->sError(), u"-1: Could not connect to server.");

  o->setPort(static_cast<int16_t>(closedPort()));
  o->setPassword(u"writer-pw");
  EXPECT_FALSE(o->bConnect());
  EXPECT_EQ(o->sError(), u"12029: ");
  o->setServerName(u"no-such-host.invalid");
  EXPECT_FALSE(o->bConnect());
  EXPECT_EQ(o->sError(), u"12007: ");
  EXPECT_TRUE(std::filesystem::is_empty(server().root()));
}

TEST_F(AspFtpTest, TheServersRefusalIsKeptWithItsWords) {
  writeFile(remote("/page.htm"), "p");
  std::filesystem::create_directories(remote("/dir"));
  writeFile(local("new.htm"), "n");
  auto o = connected(FtpServer::reader);
  struct Step {
    const char* name;
    bool (*run)(aspftp::ASPFTP&, const std::u16string& local);
  };
  const Step refused[] = {
      {"bPutFile",
       [](aspftp::ASPFTP& o, const std::u16string& l) { return o.bPutFile(l, u"/new.htm"); }},
      {"bMakeDir", [](aspftp::ASPFTP& o, const std::u16string&) { return o.bMakeDir(u"/new"); }},
      {"bRemoveDir",
       [](aspftp::ASPFTP& o, const std::u16string&) { return o.bRemoveDir(u"/dir"); }},
      {"bDeleteFile",
       [](aspftp::ASPFTP& o, const std::u16string&) { return o.bDeleteFile(u"/page.htm"); }},
      {"bRename",
       [](aspftp::ASPFTP& o, const std::u16string&) { return o.bRename(u"/page.htm", u"/x.htm"); }},
  };
  for (const auto& step : refused) {
    SCOPED_TRACE(step.name);
    EXPECT_FALSE(step.run(*o, localText("new.htm")));
    EXPECT_EQ(o->lErrorNum(), 550);
    EXPECT_EQ(o->sErrorDesc(), u"Permission denied.");
    EXPECT_NE(o->sError().find(u"Permission denied"), std::u16string::npos);
  }
  EXPECT_EQ(readFile(remote("/page.htm")), "p");
  EXPECT_TRUE(std::filesystem::is_directory(remote("/dir")));
  EXPECT_FALSE(std::filesystem::exists(remote("/new.htm")));
  // Reading is allowed, and the connection survived every refusal.
  EXPECT_TRUE(o->bGetFile(u"/page.htm", localText("page.htm")));
  EXPECT_EQ(readFile(local("page.htm")), "p");
}

TEST_F(AspFtpTest, AMissingFileOnEitherSideChangesNothing) {
  auto o = connected(FtpServer::writer);
  writeFile(local("keep.htm"), "mine");
  EXPECT_FALSE(o->bGetFile(u"/missing.htm", localText("keep.htm")));
  EXPECT_EQ(o->lErrorNum(), 550);
  EXPECT_FALSE(o->sErrorDesc().empty());
  EXPECT_EQ(readFile(local("keep.htm")), "mine");
  EXPECT_FALSE(o->bGetFile(u"/missing.htm", localText("new.htm")));
  EXPECT_FALSE(std::filesystem::exists(local("new.htm")));

  EXPECT_FALSE(o->bPutFile(localText("absent.htm"), u"/absent.htm"));
  EXPECT_EQ(o->sError(), u"2: ");
  EXPECT_FALSE(std::filesystem::exists(remote("/absent.htm"))) << "nothing was sent";
  EXPECT_FALSE(o->bGetFile(u"/keep.htm", localText("no-such-folder/x.htm")));
  EXPECT_EQ(o->sError(), u"2: ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(localFolder()), {}), 1);
}

TEST_F(AspFtpTest, AServerThatDropsTheConnectionMidTransferLosesNothingHere) {
  const std::string big = binaryBytes(1 << 20);
  writeFile(remote("/big.bin"), big);
  writeFile(local("big.bin"), "the old copy");
  writeFile(local("upload.bin"), big);
  auto o = connected(FtpServer::breaker);
  o->setTransferType(2);
  EXPECT_FALSE(o->bGetFile(u"/big.bin", localText("big.bin")));
  EXPECT_EQ(o->sError(), u"12030: ");
  EXPECT_EQ(readFile(local("big.bin")), "the old copy");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(localFolder()), {}), 2)
      << "no partial download is left behind";
  // The lost connection is gone; the next upload connects again and is cut as well.
  EXPECT_FALSE(o->bMakeDir(u"/x"));
  EXPECT_EQ(o->sError(), u"-1: No available connection.");
  EXPECT_FALSE(o->bPutFile(localText("upload.bin"), u"/upload.bin"));
  EXPECT_TRUE(o->lErrorNum() == 12030 || o->lErrorNum() == 12031) << toUtf8(o->sError());
  EXPECT_EQ(readFile(local("upload.bin")), big);
}

TEST_F(AspFtpTest, AServerThatNeverAnswersIsLeftAfterTheTimeLimit) {
  writeFile(local("keep.bin"), "keep");
  auto o = objectFor(FtpServer::staller);
  o->setTimeouts({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(o->bGetFile(u"/any.bin", localText("keep.bin")));
  EXPECT_EQ(o->sError(), u"12002: ");
  EXPECT_EQ(readFile(local("keep.bin")), "keep");
  EXPECT_FALSE(o->bPutFile(localText("keep.bin"), u"/any.bin"));
  EXPECT_EQ(o->sError(), u"12002: ");
  ASSERT_TRUE(o->bConnect());
  EXPECT_EQ(o->sListDir(u""), u"");
  EXPECT_EQ(o->sError(), u"12002: ");
  // An upload the server never confirms is not reported as done.
  EXPECT_TRUE(o->bOpenFile(u"/open.txt"));
  EXPECT_TRUE(o->bWriteFile(u"a few bytes"));
  EXPECT_FALSE(o->bCloseFile());
  EXPECT_EQ(o->sError(), u"12002: ");
  // Generous: only a wait without a limit could come near it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

}  // namespace
}  // namespace vaxor::test
