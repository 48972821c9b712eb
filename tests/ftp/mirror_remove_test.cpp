/*
 * Exercises the site's removal routines and its folder walk against the fixture's loopback
 * servers. Each test seeds the server roots directly with put, switches mirroring on through
 * configure, calls a script routine by name through the site, and then checks both what is left on
 * disk and the HTML written to the response. The session keys File, FileName, fpath, Fold and
 * FolderName carry state into and out of these routines, and the tests set and read them directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "frame/frame.h"
#include "tests/ftp/mirror_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::MirrorTest;

// Creates the parent folders first so that nested paths such as old/img/x.jpg can be written; the
// default content is a single byte.
void put(const std::filesystem::path& file, std::string_view bytes = "x") {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The folder holds two subfolders, img and the dotted img.old, so the response must show two inner
// lines, labelled 内文件夹 rather than the caller's name, before the outer line.
TEST_F(MirrorTest, RemovingAFolderEmptiesItFirstWithANestedCallPerSubfolder) {
  configure({0});
  std::filesystem::path root = server(0).root();
  put(root / "old/a.htm");
  put(root / "old/README");
  put(root / "old/img/x.jpg");
  put(root / "old/img.old/y.jpg");
  put(root / "keep/k.htm");
  site.call(u"RemoveFTPFold", {Variant(u"/old"), Variant(u"旧")});
  EXPECT_FALSE(std::filesystem::exists(root / "old"));
  EXPECT_TRUE(std::filesystem::exists(root / "keep/k.htm"));
  std::u16string inner = u"<font size=2>[1/1] 内文件夹 FTP1移除文件夹成功！<br></font><br>";
  // Each nested call closes its own block with a trailing <br>, which is why every line here ends
  // in <br></font><br>.
  EXPECT_EQ(site.takeResponse(),
            inner + inner + u"<font size=2>[1/1] 旧 FTP1移除文件夹成功！<br></font><br>");
  // The nested removal's object stays, as the outer call went on with it.
  EXPECT_TRUE(site.component().frame().props.objFTP.isObject());
}

// Only the start of the line is checked, because the text after the 550 code comes from the
// server's reply.
TEST_F(MirrorTest, AFolderThatCannotBeRemovedIsSaidSo) {
  configure({0});
  site.call(u"RemoveFTPFold", {Variant(u"/nothing"), Variant(u"无")});
  std::u16string response = site.takeResponse();
  EXPECT_TRUE(response.starts_with(u"<font size=2>[1/1] 无 FTP1移除文件夹失败: 550"))
      << test::u8(response);
}

TEST_F(MirrorTest, RemovingFilesOnEveryServer) {
  configure({0, 1});
  for (std::size_t s = 0; s < 2; ++s) {
    put(server(s).root() / "c/a.html");
    put(server(s).root() / "c/b.html");
  }
  // The list is split on "|$"; the second entry has no leading slash and uses a backslash, yet
  // must still reach /c/b.html. The response holds one [i/n] block per server, each closed by
  // <br>.
  site.call(u"RemoveFTPFile", {Variant(u"/c/a.html|$c\\b.html"), Variant(u"页")});
  for (std::size_t s = 0; s < 2; ++s) {
    EXPECT_FALSE(std::filesystem::exists(server(s).root() / "c/a.html"));
    EXPECT_FALSE(std::filesystem::exists(server(s).root() / "c/b.html"));
  }
  EXPECT_EQ(site.takeResponse(),
            u"<font size=2>[1/2] 页 FTP1移除文件成功！<br></font>"
            u"<font size=2>[2/2] 页 FTP1移除文件成功！<br></font><br>"
            u"<font size=2>[1/2] 页 FTP2移除文件成功！<br></font>"
            u"<font size=2>[2/2] 页 FTP2移除文件成功！<br></font><br>");
}

// With the read-only account, the first refused entry stops the rest, so both files remain. Each
// call then writes only its closing <br>, and strMsg holds the folder call's refusal rather than
// the file call's.
TEST_F(MirrorTest, PermissionDeniedStopsRemovals) {
  configure({0}, test::FtpServer::reader);
  put(server(0).root() / "a.html");
  put(server(0).root() / "d/b.html");
  site.call(u"RemoveFTPFile", {Variant(u"/a.html|$/d/b.html"), Variant(u"页")});
  site.call(u"RemoveFTPFold", {Variant(u"/d"), Variant(u"夹")});
  EXPECT_EQ(site.takeResponse(), u"<br><br>");
  EXPECT_EQ(rt::text(site.component().frame().props.strMsg),
            u"夹 FTP1移除文件夹失败: 没有操作权限！<br>");
  EXPECT_TRUE(std::filesystem::exists(server(0).root() / "a.html"));
  EXPECT_TRUE(std::filesystem::exists(server(0).root() / "d/b.html"));
}

// The routine takes the path without its extension plus the extension, and removes the page
// together with its numbered copy a-2.html. Local deletions are listed with a-2 first, while the
// mirror lines follow the order a.html, a-2.html.
TEST_F(MirrorTest, DeletingAPageRemovesItsCopiesAndEmptiesTheLists) {
  configure({0});
  for (auto page : {"/c/a.html", "/c/a-2.html"}) {
    publish(page, "x");
    put(remote(0, page));
  }
  site.page().session().set(u"fpath", Variant(u"/c/a.html"));
  site.call(u"Zolt_DelHtml", {Variant(u"/c/a"), Variant(u"html")});
  EXPECT_FALSE(std::filesystem::exists(remote(0, "/c/a.html")));
  EXPECT_FALSE(std::filesystem::exists(remote(0, "/c/a-2.html")));
  EXPECT_EQ(site.takeResponse(),
            u"<li>已删除文件：/c/a-2.html<br><li>已删除文件：/c/a.html请重新生成目录页！<br>"
            u"<font size=2>[1/2] /c/a.html FTP1移除文件成功！<br></font>"
            u"<font size=2>[2/2] /c/a-2.html FTP1移除文件成功！<br></font><br>");
  EXPECT_EQ(session(u"fpath"), u"");
}

// Runs with mirroring off. The walk appends to File after its existing "|$/before", while FileName
// holds only this walk's entries.
TEST_F(MirrorTest, TheFolderWalkListsEveryFileOnce) {
  publish("/f/x.htm", "x");
  publish("/f/s/y.htm", "y");
  publish("/f/s/t/z.htm", "z");
  site.page().session().set(u"File", Variant(u"|$/before"));
  // The argument is passed as a vector so that the routine's in-place rewrite of it, backslashes
  // to slashes, can be read back afterwards.
  std::vector<Variant> args{Variant(u"\\f\\")};
  site.call(u"bianli", args);
  EXPECT_EQ(args[0].str(), u"/f/");
  EXPECT_EQ(session(u"File"), u"|$/before|$/f/x.htm|$/f/s/y.htm|$/f/s/t/z.htm");
  EXPECT_EQ(session(u"FileName"), u"|$/f/x.htm|$/f/s/y.htm|$/f/s/t/z.htm");
  // A missing folder and a path climbing above the web root add nothing to the lists and write
  // nothing.
  for (auto missing : {u"/none", u"/../.."}) {
    site.call(u"bianli", {Variant(missing)});
  }
  EXPECT_EQ(session(u"FileName"), u"|$/f/x.htm|$/f/s/y.htm|$/f/s/t/z.htm");
  EXPECT_EQ(site.takeResponse(), u"");

  site.page().session().set(u"Fold", Variant(u"a"));
  site.page().session().set(u"FolderName", Variant(u"a"));
  site.page().session().set(u"fpath", Variant(u"a"));
  site.call(u"ClearFTPSession");
  for (auto key : {u"Fold", u"FolderName", u"File", u"FileName", u"fpath"}) {
    EXPECT_EQ(site.page().session().get(key).str(), u"") << test::u8(key);
  }
}

}  // namespace
}  // namespace vaxor
