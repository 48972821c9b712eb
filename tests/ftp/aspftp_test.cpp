// The FTP object against a real server: its state, connections, folders, listings and transfers
// with the answers and error states pages rely on.

#include <gtest/gtest.h>

#include "tests/ftp/aspftp_fixture.h"

namespace vaxor::test {
namespace {

TEST(AspFtpObject, StartsWithTheDocumentedStateAndNeedsAServerName) {
  aspftp::ASPFTP o;
  EXPECT_EQ(o.sUserID(), u"anonymous");
  EXPECT_EQ(o.sPort(), 0);
  EXPECT_TRUE(o.bPassiveMode());
  EXPECT_TRUE(o.bOverWrite());
  EXPECT_EQ(o.lTransferType(), 1);
  EXPECT_EQ(o.lFileAccess(), 1);
  EXPECT_EQ(o.lAccessType(), 1);
  EXPECT_EQ(o.sError(), u"0: ");

  // A blank name trims to "", and bConnect then fails with its own -1 message.
  o.setServerName(u"   ");
  EXPECT_EQ(o.sServerName(), u"");
  EXPECT_FALSE(o.bConnect());
  EXPECT_EQ(o.sError(), u"-1: Server name required.");

  // Without a connection, folder operations fail with "-1: No available connection.", and
  // sGetCurrentDir returns that same text as its value. lErrorNum still reads 0 afterwards, so the
  // -1 appears only in sError.
  EXPECT_FALSE(o.bMakeDir(u"x"));
  EXPECT_EQ(o.sError(), u"-1: No available connection.");
  EXPECT_EQ(o.sGetCurrentDir(), u"-1: No available connection.");
  EXPECT_EQ(o.lErrorNum(), 0);
  EXPECT_FALSE(o.bWriteFile(u"x"));
  EXPECT_EQ(o.sError(), u"-1: No File Opened.");
  EXPECT_EQ(o.sReadFile(), u"");
  EXPECT_EQ(o.sError(), u"-1: No File Opened.");
  EXPECT_EQ(o.sGetDirName(0), u"");
  EXPECT_EQ(o.sError(), u"-1: Index out of range.");
  // Closing when nothing is open succeeds.
  EXPECT_TRUE(o.bCloseFile());
  EXPECT_FALSE(o.bGetDir());
  EXPECT_EQ(o.sError(), u"6: ") << "no connection to list";
  // Only a CR LF pair becomes <br>; a lone LF or CR stays.
  EXPECT_EQ(aspftp::ASPFTP::sConvertCrLf(u"a\r\nb\nc\r"), u"a<br>b\nc\r");
}

TEST_F(AspFtpTest, MakesEntersAndRemovesFolders) {
  auto o = connected(FtpServer::writer);
  EXPECT_TRUE(o->bMakeDir(u"/html"));
  EXPECT_TRUE(o->bMakeDir(u"/html/2008"));
  // The server refuses an existing folder with 550.
  EXPECT_FALSE(o->bMakeDir(u"/html")) << "exists already";
  EXPECT_EQ(o->lErrorNum(), 550);
  EXPECT_TRUE(o->bSetCurrentDir(u"/html/2008"));
  EXPECT_EQ(o->sGetCurrentDir(), u"/html/2008");
  EXPECT_EQ(o->lErrorNum(), 0);
  // ".." and "2008" are taken relative to the current folder, /html/2008 and then /html.
  EXPECT_TRUE(o->bSetCurrentDir(u".."));
  EXPECT_TRUE(o->bRemoveDir(u"2008"));
  EXPECT_FALSE(o->bSetCurrentDir(u"2008"));
  EXPECT_EQ(o->lErrorNum(), 550);
  EXPECT_TRUE(std::filesystem::is_directory(remote("/html")));
  EXPECT_FALSE(std::filesystem::exists(remote("/html/2008")));
  // Connecting again while connected changes nothing.
  EXPECT_TRUE(o->bConnect());
  // The current folder from before the call is kept.
  EXPECT_EQ(o->sGetCurrentDir(), u"/html");
}

TEST_F(AspFtpTest, ListsAndFiltersEntriesByTheirAttributeBits) {
  std::filesystem::create_directories(remote("/site/a"));
  writeFile(remote("/site/b.htm"), "b");
  std::filesystem::create_directories(remote("/empty"));
  auto o = connected(FtpServer::writer);

  // An empty folder, or one that cannot be entered, is not a failure: bGetDir returns true and
  // sError holds "0: Empty Directory".
  EXPECT_TRUE(o->bGetDir(u"/empty"));
  EXPECT_EQ(o->sError(), u"0: Empty Directory");
  EXPECT_EQ(o->sListDir(u"/empty"), u"");
  EXPECT_EQ(o->sError(), u"0: Empty Directory");
  // A folder that cannot be entered lists as an empty one.
  EXPECT_TRUE(o->bGetDir(u"/missing"));
  EXPECT_EQ(o->sError(), u"0: Empty Directory");

  std::u16string both = o->sListDir(u"/site");
  // The order comes from the server, so both are accepted.
  EXPECT_TRUE(both == u"a;b.htm" || both == u"b.htm;a") << toUtf8(both);
  EXPECT_EQ(o->sError(), u"0: ");
  // Observed filters: 16 keeps only the folder a, 144 keeps both entries, and 4 keeps none.
  EXPECT_EQ(o->sListDir(u"/site", 16), u"a");
  EXPECT_EQ(o->sListDir(u"/site", 144), both);
  EXPECT_EQ(o->sListDir(u"/site", 4), u"");
  EXPECT_EQ(o->sError(), u"0: No Matching Entries");
  EXPECT_EQ(o->lGetDirCount(), 2) << "sListDir does not filter the entry list";
  std::u16string first = both.substr(0, both.find(u';'));
  std::u16string second = both.substr(both.find(u';') + 1);
  // The names are joined with no separator, followed by one "    |-<br>" tail.
  EXPECT_EQ(o->sListDirAll(u"/site"), first + second + u"    |-<br>");

  EXPECT_TRUE(o->bGetDir(u"/site", 16));
  EXPECT_EQ(o->lGetDirCount(), 1);
  EXPECT_EQ(o->sGetDirName(1), u"a");
  // Entries count from 1; an index past the end gives "" and sets "Index out of range.".
  EXPECT_EQ(o->sGetDirName(2), u"");
  EXPECT_EQ(o->sError(), u"-1: Index out of range.");
  // With bGetDir, 144 matches nothing and empties the list, unlike the same filter given to
  // sListDir.
  EXPECT_TRUE(o->bGetDir(u"/site", 144));
  EXPECT_EQ(o->sError(), u"0: No Matching Entries");
  EXPECT_EQ(o->lGetDirCount(), 0);
  // The current folder, when no folder is named.
  EXPECT_TRUE(o->bSetCurrentDir(u"/site"));
  EXPECT_TRUE(o->bGetDir());
  EXPECT_EQ(o->lGetDirCount(), 2);
  EXPECT_TRUE(o->bDisconnect());
  // Disconnecting clears the entry list.
  EXPECT_EQ(o->lGetDirCount(), 0);
}

TEST_F(AspFtpTest, TextAndBinaryFilesArriveByteIdenticalBothWays) {
  const std::string text = "<html>\n<p>line</p>\n</html>\n";
  const std::string binary = binaryBytes(200000);
  writeFile(local("page.htm"), text);
  writeFile(local("pic.gif"), binary);
  // bPutFile connects by itself.
  auto o = objectFor(FtpServer::writer);
  EXPECT_TRUE(o->bPutFile(localText("page.htm"), u"/page.htm")) << toUtf8(o->sError());
  // The binary file is sent with transfer type 2 and the text file with type 1.
  o->setTransferType(2);
  EXPECT_TRUE(o->bPutFile(localText("pic.gif"), u"/pic.gif")) << toUtf8(o->sError());
  EXPECT_EQ(readFile(remote("/page.htm")), text);
  EXPECT_EQ(readFile(remote("/pic.gif")), binary);

  EXPECT_TRUE(o->bGetFile(u"/pic.gif", localText("pic-back.gif")));
  o->setTransferType(1);
  EXPECT_TRUE(o->bGetFile(u"/page.htm", localText("page-back.htm")));
  EXPECT_EQ(readFile(local("pic-back.gif")), binary);
  EXPECT_EQ(readFile(local("page-back.htm")), text);
  // Downloads replace what was there...
  writeFile(local("page-back.htm"), "old");
  EXPECT_TRUE(o->bGetFile(u"/page.htm", localText("page-back.htm")));
  EXPECT_EQ(readFile(local("page-back.htm")), text);
  // ...unless told not to.
  writeFile(local("page-back.htm"), "old");
  o->setOverWrite(false);
  EXPECT_FALSE(o->bGetFile(u"/page.htm", localText("page-back.htm")));
  // With overwrite off, an existing local target fails with 80 and keeps its contents.
  EXPECT_EQ(o->lErrorNum(), 80);
  EXPECT_EQ(readFile(local("page-back.htm")), "old");
  EXPECT_TRUE(o->bGetFile(u"/page.htm", localText("fresh.htm")));
  // Five files: page.htm, pic.gif, pic-back.gif, page-back.htm and fresh.htm.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(localFolder()), {}), 5)
      << "no temporary files are left behind";
}

TEST_F(AspFtpTest, RenamesAndDeletesFiles) {
  writeFile(remote("/a.htm"), "a");
  auto o = connected(FtpServer::writer);
  EXPECT_TRUE(o->bRename(u"/a.htm", u"/b.htm"));
  EXPECT_FALSE(std::filesystem::exists(remote("/a.htm")));
  EXPECT_EQ(readFile(remote("/b.htm")), "a");
  EXPECT_FALSE(o->bRename(u"/a.htm", u"/c.htm"));
  EXPECT_EQ(o->lErrorNum(), 550);
  EXPECT_TRUE(o->bDeleteFile(u"/b.htm"));
  EXPECT_FALSE(std::filesystem::exists(remote("/b.htm")));
  EXPECT_FALSE(o->bDeleteFile(u"/b.htm"));
  EXPECT_EQ(o->lErrorNum(), 550);
}

TEST_F(AspFtpTest, RemoteFilesCarryCodePage936Text) {
  const std::u16string text = u"中文标题\r\n第二行 & more";
  auto o = objectFor(FtpServer::writer);
  // bOpenFile connects by itself. lFileAccess is still 1 here, which opens for writing.
  EXPECT_TRUE(o->bOpenFile(u"/note.txt"));
  EXPECT_TRUE(o->bWriteFile(text));
  EXPECT_EQ(o->sReadFile(), u"") << "a file open for writing cannot be read";
  EXPECT_EQ(o->lErrorNum(), aspftp::kIncorrectHandleType);
  EXPECT_TRUE(o->bCloseFile());
  // The CR LF is stored as LF and the text as gb2312 bytes; reading with access 2 below gives back
  // the original text with its CR LF.
  EXPECT_EQ(readFile(remote("/note.txt")), encodeText(u"中文标题\n第二行 & more", "gb2312"))
      << "the server stores text with its own line ends";

  o->setFileAccess(2);
  EXPECT_EQ(o->lFileAccess(), 2);
  EXPECT_TRUE(o->bOpenFile(u"/note.txt"));
  EXPECT_EQ(o->sReadFile(), text);
  EXPECT_TRUE(o->bCloseFile());
  EXPECT_FALSE(o->bWriteFile(u"x"));
  EXPECT_EQ(o->sError(), u"-1: No File Opened.");
  // While a file is open, the connection serves nothing else.
  EXPECT_TRUE(o->bOpenFile(u"/note.txt"));
  EXPECT_FALSE(o->bMakeDir(u"/x"));
  // 12110 is the error while an open file holds the connection.
  EXPECT_EQ(o->lErrorNum(), 12110);
  // Opening another file ends the first one.
  EXPECT_TRUE(o->bOpenFile(u"/note.txt"));
  EXPECT_EQ(o->sReadFile(), text);
  EXPECT_TRUE(o->bCloseFile());
  EXPECT_TRUE(o->bMakeDir(u"/x"));
  // A download closed before its end is simply given up; the connection goes on.
  writeFile(remote("/big.bin"), binaryBytes(4 << 20));
  // 4 MiB is more than one read would take, so closing early abandons an unfinished download.
  EXPECT_TRUE(o->bOpenFile(u"/big.bin"));
  EXPECT_TRUE(o->bCloseFile());
  EXPECT_TRUE(o->bMakeDir(u"/y"));
}

TEST_F(AspFtpTest, ChineseNamesTravelAsCodePage936Bytes) {
  writeFile(local("page.htm"), "p");
  auto o = connected(FtpServer::writer);
  EXPECT_TRUE(o->bMakeDir(u"/新闻"));
  EXPECT_TRUE(o->bPutFile(localText("page.htm"), u"/新闻/第一页.htm"));
  const std::string folder = encodeText(u"新闻", "gb2312");
  const std::string file = encodeText(u"第一页.htm", "gb2312");
  EXPECT_EQ(folder, "\xd0\xc2\xce\xc5");
  // The server's tree uses the gb2312 bytes themselves as folder and file names.
  EXPECT_EQ(readFile(server().root() / folder / file), "p");
  EXPECT_EQ(o->sListDir(u"/新闻"), u"第一页.htm");
  EXPECT_TRUE(o->bGetFile(u"第一页.htm", localText("back.htm")));
  EXPECT_EQ(readFile(local("back.htm")), "p");
  // A character code page 936 cannot hold would turn into another name: refused.
  EXPECT_FALSE(o->bMakeDir(u"/a\u0E01b"));
  EXPECT_EQ(o->lErrorNum(), 87);
}

TEST_F(AspFtpTest, NamesWithLineBreaksAreRefusedBeforeAnythingIsSent) {
  writeFile(remote("/keep.htm"), "k");
  auto o = connected(FtpServer::writer);
  // Each name carries a line break followed by a second command. All are refused with 87, and the
  // unchanged keep.htm and listing show no command ran.
  for (std::u16string name : {u"x\r\nDELE /keep.htm", u"x\nRMD /", u"x\rDELE /keep.htm"}) {
    EXPECT_FALSE(o->bMakeDir(name));
    EXPECT_EQ(o->sError(), u"87: ");
    EXPECT_FALSE(o->bDeleteFile(name));
    EXPECT_FALSE(o->bRename(u"/keep.htm", name));
  }
  EXPECT_EQ(readFile(remote("/keep.htm")), "k");
  EXPECT_EQ(o->sListDir(u"/"), u"keep.htm");
}

TEST_F(AspFtpTest, OneShotOperationsConnectAndLeaveNothingOpen) {
  writeFile(local("up.bin"), binaryBytes(5000));
  aspftp::ASPFTP o;
  o.setTimeouts(kQuickTimeouts);
  o.setPort(static_cast<int16_t>(server().port()));
  // The spaces around the host are trimmed, as sServerName shows after the first call.
  const std::u16string host = u" 127.0.0.1 ", user = u"writer", pass = u"writer-pw";
  EXPECT_TRUE(o.bQMakeDir(host, user, pass, u"/q"));
  EXPECT_EQ(o.sServerName(), u"127.0.0.1");
  // The last argument is stored as lTransferType and stays set after the call.
  EXPECT_TRUE(o.bQPutFile(host, user, pass, localText("up.bin"), u"/q/a.bin", 2));
  EXPECT_EQ(o.lTransferType(), 2);
  EXPECT_TRUE(o.bQRename(host, user, pass, u"/q/a.bin", u"/q/b.bin"));
  EXPECT_TRUE(o.bQGetFile(host, user, pass, u"/q/b.bin", localText("down.bin"), 2, true));
  EXPECT_EQ(readFile(local("down.bin")), binaryBytes(5000));
  // The last argument is stored as bOverWrite; false with down.bin present fails.
  EXPECT_FALSE(o.bQGetFile(host, user, pass, u"/q/b.bin", localText("down.bin"), 2, false));
  EXPECT_FALSE(o.bOverWrite());
  EXPECT_TRUE(o.bQDeleteFile(host, user, pass, u"/q/b.bin"));
  EXPECT_TRUE(o.bQRemoveDir(host, user, pass, u"/q"));
  EXPECT_FALSE(std::filesystem::exists(remote("/q")));
  // Nothing stays open: operations that need a connection have none...
  EXPECT_FALSE(o.bMakeDir(u"/r"));
  EXPECT_EQ(o.sError(), u"-1: No available connection.");
  // ...and those that connect by themselves connect again.
  o.setFileAccess(1);
  EXPECT_TRUE(o.bOpenFile(u"/again.txt"));
  EXPECT_TRUE(o.bCloseFile());
  EXPECT_TRUE(std::filesystem::exists(remote("/again.txt")));
}

}  // namespace
}  // namespace vaxor::test
