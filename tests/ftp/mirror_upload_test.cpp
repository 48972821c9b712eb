/*
 * Drives the upload routines MakeFTPFile and MakeFTPFold from published web files to the loopback
 * servers. Each test compares every remote file byte for byte with its source and rebuilds the
 * exact response from per-item lines. Other tests cover refusal by a read-only account, a server
 * that cannot be reached, mirroring switched off, and mismatched or malformed configuration, which
 * makes the call throw ScriptError.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "tests/ftp/mirror_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::MirrorTest;
using test::readFile;

// Builds one response item; for example, itemLine(2, 3, u"页 X<br>") gives "<font size=2>[2/3] 页
// X<br></font>". The numbers go through CStr, as the script formats them.
std::u16string itemLine(int i, int n, std::u16string_view message) {
  return u"<font size=2>[" + rt::CStr(Variant(i)) + u"/" + rt::CStr(Variant(n)) + u"] " +
         std::u16string(message) + u"</font>";
}

// 200 files in 20 folders: pages with Chinese text and a Chinese file name, and pictures.
TEST_F(MirrorTest, APublishedTreeArrivesWholeOnEveryServer) {
  // Each folder holds six pages, n from 0 to 5, where n 0 is named 新闻.html, and four pictures, n
  // from 6 to 9, of 3000 + 997·n bytes; for example, n = 6 gives 8982 bytes. Pages are in code
  // page 936 with mixed CR LF and LF, and all of these bytes must arrive unchanged.
  std::vector<std::pair<std::string, std::string>> files;
  for (int folder = 0; folder < 20; ++folder) {
    for (int n = 0; n < 10; ++n) {
      std::string path = "/site/f" + std::to_string(folder) + "/";
      if (n < 6) {
        path += (n == 0 ? "新闻" : "p" + std::to_string(n)) + std::string(".html");
        files.emplace_back(path, encodeText(u"<p>第" + rt::CStr(Variant(n)) + u"页\r\n内容\n</p>",
                                            kDefaultCharset));
      } else {
        path += "pic" + std::to_string(n) + ".jpg";
        files.emplace_back(
            path, test::pictureBytes(3000 + 997 * static_cast<std::size_t>(n), folder * 10 + n));
      }
    }
  }
  for (const auto& [path, bytes] : files) publish(path, bytes);
  configure({0, 1});
  // The walk leaves its list in the session keys File and FileName, and passing both lists makes
  // each item named by its own path.
  std::vector<Variant> walk{Variant(u"/site")};
  site.call(u"bianli", walk);
  Variant list = site.page().session().get(u"File");
  Variant names = site.page().session().get(u"FileName");
  site.call(u"MakeFTPFile", {list, names});

  for (std::size_t s = 0; s < 2; ++s) {
    for (const auto& [path, bytes] : files) {
      EXPECT_EQ(readFile(remote(s, path)), bytes) << "server " << s << ": " << path;
    }
  }
  std::u16string response = site.takeResponse();
  std::vector<std::u16string> entries = rt::Split(rt::text(list), u"|$");
  // The split yields 201 entries, with the leading empty one first, so entries[i] for i from 1 to
  // 200 matches item number i.
  ASSERT_EQ(entries.size(), 201u);  // the walk's list starts with an empty entry
  std::u16string expected;
  for (std::u16string server : {u"1", u"2"}) {
    for (int i = 1; i <= 200; ++i) {
      expected += itemLine(i, 200, entries[i] + u" FTP" + server + u"创建文件成功！<br>");
    }
    expected += u"<br>";
  }
  EXPECT_EQ(response, expected);
}

// A single name with no separator labels every entry. Backslashes, a doubled slash and a missing
// leading slash must all resolve to the same tree under the root.
TEST_F(MirrorTest, OneNameForAllEntriesAndBackslashPaths) {
  publish("/html/2008/12.html", "a");
  publish("/html/2008/13.html", "b");
  publish("/html/14.html", "c");
  configure({0});
  site.call(u"MakeFTPFile",
            {Variant(u"html\\2008\\12.html|$/html//2008/13.html|$html/14.html"), Variant(u"页")});
  EXPECT_EQ(readFile(remote(0, "/html/2008/12.html")), "a");
  EXPECT_EQ(readFile(remote(0, "/html/2008/13.html")), "b");
  EXPECT_EQ(readFile(remote(0, "/html/14.html")), "c");
  EXPECT_EQ(site.takeResponse(), itemLine(1, 3, u"页 FTP1创建文件成功！<br>") +
                                     itemLine(2, 3, u"页 FTP1创建文件成功！<br>") +
                                     itemLine(3, 3, u"页 FTP1创建文件成功！<br>") + u"<br>");
}

// Names equal paths here, so the failing item names the missing file, and the next item is still
// uploaded.
TEST_F(MirrorTest, AFailedUploadIsReportedAndTheOthersStillGo) {
  publish("/b.html", "b");
  configure({0});
  site.call(u"MakeFTPFile",
            {Variant(u"/missing.html|$/b.html"), Variant(u"/missing.html|$/b.html")});
  std::u16string response = site.takeResponse();
  EXPECT_TRUE(response.starts_with(u"<font size=2>[1/2] /missing.html FTP1创建文件失败: "))
      << test::u8(response);
  EXPECT_TRUE(response.ends_with(itemLine(2, 2, u"/b.html FTP1创建文件成功！<br>") + u"<br>"));
  EXPECT_EQ(readFile(remote(0, "/b.html")), "b");
}

// The first refusal ends all uploads on that server: the response has only its closing <br>, the
// message goes to strMsg, and nothing is written.
TEST_F(MirrorTest, PermissionDeniedEndsTheWorkOnThatServer) {
  publish("/a.html", "a");
  publish("/b.html", "b");
  configure({0}, test::FtpServer::reader);
  site.call(u"MakeFTPFile", {Variant(u"/a.html|$/b.html"), Variant(u"x")});
  EXPECT_EQ(site.takeResponse(), u"<br>");
  EXPECT_EQ(rt::text(site.component().frame().props.strMsg),
            u"x FTP1创建文件失败: 没有操作权限！<br>");
  EXPECT_FALSE(std::filesystem::exists(remote(0, "/a.html")));

  // Folder creation differs: each folder gets its own refusal line.
  site.call(u"MakeFTPFold", {Variant(u"/a/b|$/c"), Variant(u"d")});
  EXPECT_EQ(site.takeResponse(), itemLine(1, 2, u"d FTP1创建文件夹失败: 没有操作权限！<br>") +
                                     itemLine(2, 2, u"d FTP1创建文件夹失败: 没有操作权限！<br>") +
                                     u"<br>");
}

// Server 0 already has /a, so there only b and c are made below it, while server 1 must make every
// level. The entry d, with no leading slash, lands at the root. Both servers must give the same
// lines apart from FTP1 and FTP2.
TEST_F(MirrorTest, FoldersAreMadeLevelByLevel) {
  configure({0, 1});
  std::filesystem::create_directories(server(0).root() / "a");
  site.call(u"MakeFTPFold", {Variant(u"/a/b/c|$d"), Variant(u"/a/b/c|$d")});
  for (std::size_t s = 0; s < 2; ++s) {
    EXPECT_TRUE(std::filesystem::is_directory(remote(s, "/a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(remote(s, "/d")));
  }
  std::u16string once = itemLine(1, 2, u"/a/b/c FTP1创建文件夹成功！<br>") +
                        itemLine(2, 2, u"d FTP1创建文件夹成功！<br>") + u"<br>";
  EXPECT_EQ(site.takeResponse(), once + rt::Replace(once, u"FTP1", u"FTP2"));
}

// configure writes Config, and the frame properties are then overwritten directly, so the call
// uses these values: port 1 first, then the real server. The first server gets a red connection
// line and its own <br>, and the second, labelled FTP2, still receives the file.
TEST_F(MirrorTest, AnUnreachableServerGetsTheRedLineAndTheNextIsServed) {
  publish("/a.html", "a");
  configure({0});
  // A port where nothing listens, first in the list.
  site.component().frame().props.ipFTP = Variant(u"127.0.0.1|127.0.0.1");
  site.component().frame().props.userFTP = Variant(u"writer|writer");
  site.component().frame().props.passFTP = Variant(u"writer-pw|writer-pw");
  site.component().frame().props.portFTP = Variant(u"1|" + fromUtf8(portText(0)));
  site.call(u"MakeFTPFile", {Variant(u"/a.html"), Variant(u"/a.html")});
  EXPECT_EQ(site.takeResponse(),
            u"<font size=2 color=red>FTP1连接失败: 服务器连接失败！</font><br><br>" +
                itemLine(1, 1, u"/a.html FTP2创建文件成功！<br>") + u"<br>");
  EXPECT_EQ(readFile(remote(0, "/a.html")), "a");
}

// The values 0, empty, "yes" and false all leave mirroring off and produce no output. After that,
// a user count that does not match the servers, non-numeric ports, and a path climbing above the
// root each throw, and nothing is created outside the server root.
TEST_F(MirrorTest, OffOrMisconfiguredMirroring) {
  publish("/a.html", "a");
  for (auto off : {Variant(0), Variant(), Variant(u"yes"), Variant(false)}) {
    site.component().frame().props.isuseFTP = off;
    site.call(u"MakeFTPFile", {Variant(u"/a.html"), Variant(u"a")});
  }
  EXPECT_EQ(site.takeResponse(), u"");
  configure({0, 1});
  frame::Frame& frame = site.component().frame();
  frame.props.isuseFTP = Variant(true);
  frame.props.userFTP = Variant(u"writer");  // one user for two servers
  EXPECT_THROW(site.call(u"MakeFTPFile", {Variant(u"/a.html"), Variant(u"a")}), ScriptError);
  frame.props.userFTP = Variant(u"writer|writer");
  frame.props.portFTP = Variant(u"x|y");
  EXPECT_THROW(site.call(u"MakeFTPFile", {Variant(u"/a.html"), Variant(u"a")}), ScriptError);
  frame.props.portFTP = Variant(fromUtf8(portText(0) + "|" + portText(1)));
  EXPECT_THROW(site.call(u"MakeFTPFile", {Variant(u"/../etc/passwd"), Variant(u"a")}), ScriptError);
  EXPECT_FALSE(std::filesystem::exists(server(0).root() / "etc"));
}

}  // namespace
}  // namespace vaxor
