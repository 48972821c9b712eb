/*
 * Runs publishing against a local FTP server and checks that written pages, class folders and
 * uploaded pictures reach it. The server is started once for the whole suite. Each test's
 * constructor points the site's Config at the server, starts a new page after the update and
 * empties the server root, so files left by earlier tests cannot satisfy the checks.
 */
#include <memory>

#include "tests/publish/pages_fixture.h"
#include "tests/support/ftp_server.h"

namespace vaxor {
namespace {

using test::FtpServer;
using test::kStamp;

class PagesFtpTest : public test::PagesTest {
 protected:
  // One server serves every test in the suite; it is kept in a static member so the suite hooks
  // can create and destroy it.
  static void SetUpTestSuite() { server_ = std::make_unique<FtpServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  PagesFtpTest() {
    site.sql("UPDATE Config SET useFTP=1, ipFTP='127.0.0.1', userFTP='" +
             std::string(FtpServer::writer.user) + "', passFTP='" + FtpServer::writer.password +
             "', portFTP='" + std::to_string(static_cast<int16_t>(server_->port())) + "'");
    site.newPage();
    // The server root is shared by all tests, so it is cleared here; remove_all also takes out
    // subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(server_->root())) {
      std::filesystem::remove_all(entry.path());
    }
  }
  // relative_path drops the leading slash of the web path; without it, operator/ would replace the
  // server root instead of joining below it.
  std::string remote(std::string_view path) {
    return test::readFile(server_->root() / std::filesystem::path(path).relative_path());
  }

  static inline std::unique_ptr<FtpServer> server_;
};

TEST_F(PagesFtpTest, PublishedPagesFoldersAndPicturesReachTheServer) {
  templet("/Templets/class.html", u"[ClassName]");
  templet("/Templets/index.html", u"home");
  // The picture holds CR LF and a NUL, given with an explicit length of 10 so the std::string
  // keeps the NUL. Matching bytes on the server therefore show a binary transfer.
  test::writeFile(site.webRoot() / "UploadFiles/class/news.gif",
                  std::string("GIF89a\r\n\x00\x01", 10));
  site.call(u"Zolt_Makeclass", {Variant(u"1,2,5"), Variant(u"")});
  // Remote pages are compared as gb2312 bytes, the encoding in which the pages are uploaded.
  EXPECT_EQ(remote("/news/index.html"), encodeText(std::u16string(kStamp) + u"新闻", "gb2312"));
  EXPECT_EQ(remote("/news/china/index.html"),
            encodeText(std::u16string(kStamp) + u"国内", "gb2312"));
  EXPECT_EQ(remote("/UploadFiles/class/news.gif"), std::string("GIF89a\r\n\x00\x01", 10));
  // The folder of a class without a template is made too.
  EXPECT_TRUE(std::filesystem::is_directory(server_->root() / "sport"));
  const std::u16string response = site.takeResponse();
  // The response reports the folder creation for class 1 on the FTP server.
  EXPECT_NE(response.find(u"] 新闻 FTP1创建文件夹成功！<br></font>"), std::u16string::npos)
      << test::u8(response);

  site.call(u"Zolt_Makeindex", {Variant(u"/Templets/index.html")});
  EXPECT_EQ(remote("/index.html"), encodeText(std::u16string(kStamp) + u"home", "gb2312"));
  EXPECT_NE(site.takeResponse().find(u"[1/1] 网站首页 FTP1创建文件成功！<br></font>"),
            std::u16string::npos);
}

}  // namespace
}  // namespace vaxor
