// Handler pages on the real server: what a page reads from a request, how its answer reaches the
// browser, its session and its faults.

#include <gtest/gtest.h>

#include "host/encoding.h"
#include "tests/support/http_client.h"
#include "tests/support/web_site_fixture.h"

namespace vaxor {
namespace {

using test::httpGet;
using test::httpPost;

// A body in code page 936, as UTF-8 for comparisons.
std::string fromGbk(const std::string& bytes) { return toUtf8(decodeText(bytes, "gb2312")); }

// The value of "name=" on its own line of an echo page.
std::string line(const std::string& body, const std::string& name) {
  // A leading newline lets the first line match like any other. For the body "q=1\nname=x", the
  // text is "\nq=1\nname=x", "\nname=" is found at 4, and start = 4 + 4 + 2 = 10, which gives "x".
  // On a last line with no newline, the substring runs to the end.
  std::string text = "\n" + body;
  std::size_t at = text.find("\n" + name + "=");
  if (at == std::string::npos) return "<missing>";
  std::size_t start = at + name.size() + 2;
  return text.substr(start, text.find('\n', start) - start);
}

class PagesTest : public ::testing::Test {
 protected:
  test::WebSiteFixture web;
};

TEST_F(PagesTest, RequestValuesArriveDecodedInTheSiteCharset) {
  // "中文" in code page 936 is D6 D0 CE C4, as a browser sends it for a gb2312 page.
  test::HttpReply reply =
      httpPost(web.port(), "/test/echo.asp?q=%D6%D0+1&q=2", "application/x-www-form-urlencoded",
               "name=%D6%D0%CE%C4&other=x",
               "Cookie: plain=%D6%D0; ZORive=UserID=7&ukUserName=%D5%C5%C8%FD\r\n"
               "Referer: http://127.0.0.1/from.html\r\nX-Forwarded-For: 10.1.2.3\r\n");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=gb2312");
  std::string body = fromGbk(reply.body);
  // q is sent twice: "+" decodes to a space, and the two values are joined with ", ".
  EXPECT_EQ(line(body, "q"), "中 1, 2");
  EXPECT_EQ(line(body, "name"), "中文");
  EXPECT_EQ(line(body, "item"), "中文");
  // Cookies are decoded in the site charset as well. The user value comes from the ukUserName key
  // inside the ZORive cookie.
  EXPECT_EQ(line(body, "plain"), "中");
  EXPECT_EQ(line(body, "user"), "张三");
  EXPECT_EQ(line(body, "REQUEST_METHOD"), "POST");
  // REMOTE_ADDR stays the loopback peer despite X-Forwarded-For, which the page sees only as a
  // header.
  EXPECT_EQ(line(body, "REMOTE_ADDR"), "127.0.0.1");
  EXPECT_EQ(line(body, "SERVER_NAME"), "127.0.0.1");
  EXPECT_EQ(line(body, "SERVER_PORT"), std::to_string(web.port()));
  EXPECT_EQ(line(body, "HTTPS"), "off");
  EXPECT_EQ(line(body, "HTTP_REFERER"), "http://127.0.0.1/from.html");
  EXPECT_EQ(line(body, "HTTP_X_FORWARDED_FOR"), "10.1.2.3");
  // QUERY_STRING is passed on as raw text, not decoded.
  EXPECT_EQ(line(body, "QUERY_STRING"), "q=%D6%D0+1&q=2");
  EXPECT_EQ(line(body, "URL"), "/test/echo.asp");

  // A proxy on this machine tells of HTTPS; the page sees it.
  EXPECT_EQ(line(fromGbk(httpGet(web.port(), "/test/echo.asp", "X-Forwarded-Proto: https\r\n").body),
                 "HTTPS"),
            "on");
}

TEST_F(PagesTest, MultipartFormsCarryFieldsAndFiles) {
  // The file holds CR LF, a NUL and byte 1, so it is built with an explicit length. The count of
  // 10 bytes in the reply shows nothing was cut at the NUL.
  const std::string file("GIF89a\r\n\0\x01", 10);
  std::string body =
      "--XyZ\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n\xD6\xD0\xCE\xC4\r\n"
      "--XyZ\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"a.gif\"\r\n"
      "Content-Type: image/gif\r\n\r\n" + file + "\r\n--XyZ--\r\n";
  test::HttpReply reply =
      httpPost(web.port(), "/test/echo.asp", "multipart/form-data; boundary=XyZ", body);
  std::string text = fromGbk(reply.body);
  EXPECT_EQ(line(text, "name"), "中文");
  EXPECT_NE(text.find("file photo=a.gif 10 bytes"), std::string::npos) << text;
}

TEST_F(PagesTest, ThePageDecidesStatusTypeCookiesAndRedirection) {
  test::HttpReply plain = httpGet(web.port(), "/test/respond.asp");
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(fromGbk(plain.body), "中文 before after");
  // A page's answer is marked for private caching unless the page says otherwise.
  EXPECT_EQ(plain.header("Cache-Control"), "private");

  // The query asks the page to set the status, the type and a cookie, and to end early; end=1
  // stops the output after "before".
  test::HttpReply shaped =
      httpGet(web.port(), "/test/respond.asp?status=404+Not+Found&type=text/plain&cookie=1&end=1");
  EXPECT_EQ(shaped.status, 404);
  // The site charset is added to the type the page chose.
  EXPECT_EQ(shaped.header("Content-Type"), "text/plain; charset=gb2312");
  EXPECT_EQ(fromGbk(shaped.body), "中文 before");
  std::string cookie = shaped.header("Set-Cookie");
  EXPECT_TRUE(cookie.starts_with("ZORive=UserID=7&ukUserName=%D5%C5%C8%FD; path=/; expires=")) << cookie;
  EXPECT_NE(cookie.find(" Jan 2030 "), std::string::npos) << cookie;

  // The target holds an escaped CR LF followed by what would be a header line.
  test::HttpReply moved = httpGet(web.port(), "/test/respond.asp?to=/news/%D6%D0.html%0D%0AX-Bad:+1");
  EXPECT_EQ(moved.status, 302);
  // CR and LF are dropped, the space is escaped as %20, and %D6%D0 stays as it came, so no extra
  // header appears.
  EXPECT_EQ(moved.header("Location"), "/news/%D6%D0.htmlX-Bad:%201");
  EXPECT_EQ(moved.header("X-Bad"), "");
  // Output written before the redirect is not sent.
  EXPECT_EQ(moved.body.find("before"), std::string::npos);
}

TEST_F(PagesTest, PagePathsIgnoreCaseAndFoldersFindTheirIndexPage) {
  EXPECT_EQ(httpGet(web.port(), "/TEST/Echo.ASP").status, 200);
  // A folder request runs the folder's index page, while URL keeps the path that was asked for.
  EXPECT_EQ(line(fromGbk(httpGet(web.port(), "/test/folder/").body), "URL"), "/test/folder/");
  EXPECT_EQ(httpGet(web.port(), "/test/missing.asp").status, 404);
}

TEST_F(PagesTest, ASessionSetByOneRequestIsReadByTheNext) {
  test::HttpReply set = httpGet(web.port(), "/test/session.asp?set=who&value=%D5%C5%C8%FD");
  std::string cookie = set.header("Set-Cookie");
  ASSERT_TRUE(cookie.starts_with("vaxor_session=")) << cookie;
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("; SameSite=Lax"), std::string::npos);
  EXPECT_EQ(cookie.find("Secure"), std::string::npos);
  // "vaxor_session=" is 14 characters; the key runs from there to the first ';'.
  std::string key = cookie.substr(14, cookie.find(';') - 14);
  EXPECT_EQ(key.size(), 64u);  // 256 bits

  std::string sent = "Cookie: vaxor_session=" + key + "\r\n";
  // The value is set under "who" and read as "WHO", so session keys ignore case. Sending back a
  // known key brings no new cookie.
  test::HttpReply get = httpGet(web.port(), "/test/session.asp?get=WHO", sent);
  EXPECT_EQ(fromGbk(get.body), "张三");
  EXPECT_EQ(get.header("Set-Cookie"), "");

  // Neither a key in the address nor a key the server never gave opens a session.
  EXPECT_EQ(httpGet(web.port(), "/test/session.asp?get=who&vaxor_session=" + key).body, "");
  EXPECT_EQ(httpGet(web.port(), "/test/session.asp?get=who",
                    "Cookie: vaxor_session=" + std::string(64, 'a') + "\r\n")
                .body,
            "");
  // A page that reads nothing into the session makes none.
  EXPECT_EQ(httpGet(web.port(), "/test/session.asp?get=who").header("Set-Cookie"), "");

  // Changes of one request do not undo those of another.
  httpGet(web.port(), "/test/session.asp?set=a&value=1", sent);
  httpGet(web.port(), "/test/session.asp?set=b&value=2", sent);
  EXPECT_EQ(httpGet(web.port(), "/test/session.asp?get=a", sent).body, "1");
  EXPECT_EQ(httpGet(web.port(), "/test/session.asp?get=b", sent).body, "2");

  // Abandoning the session removes its values, even though the same cookie is still sent.
  httpGet(web.port(), "/test/session.asp?abandon=1", sent);
  EXPECT_EQ(httpGet(web.port(), "/test/session.asp?get=a", sent).body, "");
}

TEST_F(PagesTest, ApplicationValuesAreSharedByEveryPage) {
  // The shared counter goes from 1 to 2 even though the second request carries a different,
  // unknown session cookie.
  EXPECT_EQ(httpGet(web.port(), "/test/application.asp").body, "1");
  EXPECT_EQ(httpGet(web.port(), "/test/application.asp",
                    "Cookie: vaxor_session=" + std::string(64, 'b') + "\r\n")
                .body,
            "2");
}

TEST_F(PagesTest, SessionCookiesAreSecureBehindAnHttpsProxy) {
  test::HttpReply set = httpGet(web.port(), "/test/session.asp?set=a&value=1",
                                "X-Forwarded-Proto: https\r\n");
  EXPECT_NE(set.header("Set-Cookie").find("; Secure"), std::string::npos);
}

TEST_F(PagesTest, AFailingPageShowsAPlainPageAndLogsTheDetail) {
  test::HttpReply reply = httpGet(web.port(), "/test/fail.asp");
  EXPECT_EQ(reply.status, 500);
  // None of the failure's detail reaches the browser: not the table, the query, the server path,
  // or the output written before the fault.
  for (const char* leak : {"secret_table", "SELECT", "/srv/site", "partial output"}) {
    EXPECT_EQ(reply.body.find(leak), std::string::npos) << leak;
  }
  std::vector<std::string> errors = web.errors();
  // Exactly one error is logged, and it names both the page and the detail withheld from the
  // reply.
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("/test/fail.asp"), std::string::npos);
  EXPECT_NE(errors[0].find("secret_table"), std::string::npos);
  // The server goes on.
  EXPECT_EQ(httpGet(web.port(), "/test/respond.asp").status, 200);
}

}  // namespace
}  // namespace vaxor
