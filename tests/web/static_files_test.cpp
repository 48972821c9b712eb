// Published files as a browser gets them from the real server on loopback.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/http_client.h"
#include "tests/support/web_site_fixture.h"

namespace vaxor {
namespace {

using test::httpExchange;
using test::httpGet;

class StaticFilesTest : public ::testing::Test {
 protected:
  StaticFilesTest() {
    const test::TempDir& dir = web.site().dir();
    // The home page holds four bytes of code page 936, which must arrive exactly as stored.
    dir.write("www/index.html", "<html>\xD6\xD0\xCE\xC4</html>");
    dir.write("www/news/index.html", "news");
    dir.write("www/only-htm/index.htm", "htm");
    dir.write("www/only-default/default.htm", "default");
    dir.write("www/empty/readme.txt", "no default document here");
    dir.write("www/css/style.css", "body{}");
    dir.write("www/images/logo.gif", "GIF89a");
    dir.write("www/digits.txt", "0123456789");
    // These files must never be served: page source, a dot-file, a database, and a link inside the
    // root that points to a file outside it.
    dir.write("www/search.asp", "<% secret source %>");
    dir.write("www/.hidden", "secret dot-file");
    dir.write("www/data/site.db", "secret database");
    dir.write("secret.txt", "secret outside the root");
    std::filesystem::create_symlink(dir.path() / "secret.txt", dir.path() / "www/link.txt");
  }
  test::WebSiteFixture web;
};

TEST_F(StaticFilesTest, ServesFilesWithTypesAndTheSiteCharset) {
  test::HttpReply home = httpGet(web.port(), "/");
  EXPECT_EQ(home.status, 200);
  // Text types carry the site charset; the image type does not.
  EXPECT_EQ(home.header("Content-Type"), "text/html; charset=gb2312");
  EXPECT_EQ(home.body, "<html>\xD6\xD0\xCE\xC4</html>");
  EXPECT_EQ(httpGet(web.port(), "/css/style.css?v=2").header("Content-Type"),
            "text/css; charset=gb2312");
  EXPECT_EQ(httpGet(web.port(), "/images/logo.gif").header("Content-Type"), "image/gif");

  // HEAD answers with the length of the body it leaves out: "<html>" is 6 bytes, plus 4 bytes,
  // plus "</html>" at 7, for 17.
  test::HttpReply head = httpExchange(web.port(), "HEAD /index.html HTTP/1.1\r\nHost: x\r\n\r\n",
                                      true);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Length"), "17");
  EXPECT_EQ(head.body, "");
}

TEST_F(StaticFilesTest, RepeatedRequestsAreAnsweredNotModified) {
  test::HttpReply first = httpGet(web.port(), "/index.html");
  ASSERT_FALSE(first.header("ETag").empty());
  ASSERT_FALSE(first.header("Last-Modified").empty());
  // Either validator from the first reply, the ETag or the Last-Modified date, brings 304 with no
  // body. A tag that does not match brings the file.
  test::HttpReply byTag =
      httpGet(web.port(), "/index.html", "If-None-Match: " + first.header("ETag") + "\r\n");
  EXPECT_EQ(byTag.status, 304);
  EXPECT_EQ(byTag.body, "");
  test::HttpReply byDate = httpGet(
      web.port(), "/index.html", "If-Modified-Since: " + first.header("Last-Modified") + "\r\n");
  EXPECT_EQ(byDate.status, 304);
  EXPECT_EQ(httpGet(web.port(), "/index.html", "If-None-Match: \"other\"\r\n").status, 200);

  // A changed file is sent again.
  web.site().dir().write("www/index.html", "changed, and longer than before");
  EXPECT_EQ(
      httpGet(web.port(), "/index.html", "If-None-Match: " + first.header("ETag") + "\r\n").status,
      200);
}

TEST_F(StaticFilesTest, AnswersByteRanges) {
  struct Case {
    const char* range;
    int status;
    const char* body;
    const char* contentRange;
  };
  for (const Case& c : {Case{"bytes=2-4", 206, "234", "bytes 2-4/10"},
                        Case{"bytes=7-", 206, "789", "bytes 7-9/10"},
                        Case{"bytes=-2", 206, "89", "bytes 8-9/10"},
                        Case{"bytes=8-100", 206, "89", "bytes 8-9/10"},
                        Case{"bytes=10-", 416, nullptr, "bytes */10"},
                        Case{"bytes=0-1,4-5", 200, "0123456789", ""},
                        Case{"lines=1-2", 200, "0123456789", ""}}) {
    SCOPED_TRACE(c.range);
    test::HttpReply reply =
        httpGet(web.port(), "/digits.txt", "Range: " + std::string(c.range) + "\r\n");
    EXPECT_EQ(reply.status, c.status);
    if (c.body) {
      EXPECT_EQ(reply.body, c.body);
    }
    EXPECT_EQ(reply.header("Content-Range"), c.contentRange);
  }
  // An If-Range tag that does not match the file voids the range, so the whole file is sent.
  test::HttpReply stale =
      httpGet(web.port(), "/digits.txt", "Range: bytes=0-1\r\nIf-Range: \"old\"\r\n");
  EXPECT_EQ(stale.status, 200);
  EXPECT_EQ(stale.body, "0123456789");
}

TEST_F(StaticFilesTest, FoldersAnswerWithTheirDefaultDocument) {
  // A folder is answered by index.html, index.htm or default.htm; a folder with none of them gets
  // 404 instead of a listing.
  EXPECT_EQ(httpGet(web.port(), "/news/").body, "news");
  EXPECT_EQ(httpGet(web.port(), "/only-htm/").body, "htm");
  EXPECT_EQ(httpGet(web.port(), "/only-default/").body, "default");
  EXPECT_EQ(httpGet(web.port(), "/empty/").status, 404);

  // A folder asked for without its trailing slash is redirected to the path with the slash.
  test::HttpReply moved = httpGet(web.port(), "/news");
  EXPECT_EQ(moved.status, 301);
  EXPECT_EQ(moved.header("Location"), "/news/");
}

TEST_F(StaticFilesTest, PathsDifferingInCaseFindTheFileOnDisk) {
  // Names are matched on disk without regard to case, for folders as well as files.
  EXPECT_EQ(httpGet(web.port(), "/Images/logo.gif").body, "GIF89a");
  EXPECT_EQ(httpGet(web.port(), "/IMAGES/LOGO.GIF").body, "GIF89a");
  EXPECT_EQ(httpGet(web.port(), "/NEWS/").body, "news");
  EXPECT_EQ(httpGet(web.port(), "/Images/missing.gif").status, 404);
}

TEST_F(StaticFilesTest, NoPathLeavesTheRootOrShowsWhatIsPrivate) {
  struct Case {
    const char* target;
    int status;
  };
  // Dot-dot segments are refused with 400, whether plain, escaped, joined by an escaped slash or
  // by backslashes, and so are a NUL or a bad escape. "%252e" decodes once to a literal "%2e%2e"
  // name that does not exist, which gives 404. Private files give 404 as if they were absent.
  for (const Case& c : {Case{"/../secret.txt", 400},
                        Case{"/%2e%2e/secret.txt", 400},
                        Case{"/%2E%2E%2Fsecret.txt", 400},
                        Case{"/%252e%252e/secret.txt", 404},
                        Case{"/..%5csecret.txt", 400},
                        Case{"/news/..\\..\\secret.txt", 400},
                        Case{"/index.html%00.txt", 400},
                        Case{"/bad%zzescape", 400},
                        Case{"http://evil.example/../secret.txt", 400},
                        Case{"/link.txt", 404},
                        Case{"/search.asp", 404},
                        Case{"/SEARCH.ASP", 404},
                        Case{"/.hidden", 404},
                        Case{"/news/../.hidden", 404},
                        Case{"/data/site.db", 404},
                        Case{"/Data/site.db", 404}}) {
    SCOPED_TRACE(c.target);
    test::HttpReply reply = httpGet(web.port(), c.target);
    EXPECT_EQ(reply.status, c.status);
    // No answer's body may contain any of the secret texts.
    EXPECT_EQ(reply.body.find("secret"), std::string::npos) << reply.body;
  }
  // An absolute path names a file below the root, never one of the machine.
  EXPECT_EQ(httpGet(web.port(), "/etc/passwd").status, 404);
  // An absolute-form target naming this host is served by its path.
  EXPECT_EQ(httpGet(web.port(), "http://127.0.0.1/news/").body, "news");
}

TEST_F(StaticFilesTest, RedirectsNeverLeadToAnotherSite) {
  // Each target starts with two slashes, or a slash and a backslash, which in a Location header
  // would name another host. The redirect must still be the plain path "/news/".
  for (const char* target : {"//evil.example/../news", "///evil.example/..//news",
                             "/\\evil.example/../news"}) {
    SCOPED_TRACE(target);
    test::HttpReply reply = httpGet(web.port(), target);
    EXPECT_EQ(reply.status, 301);
    EXPECT_EQ(reply.header("Location"), "/news/");
  }
}

TEST_F(StaticFilesTest, OnlyGetAndHeadReachFiles) {
  test::HttpReply post = test::httpPost(web.port(), "/index.html", "text/plain", "x");
  // Allow lists the only methods that files accept.
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.header("Allow"), "GET, HEAD");
}

}  // namespace
}  // namespace vaxor
