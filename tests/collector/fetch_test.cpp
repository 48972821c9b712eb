// Fetching remote pages against a real HTTP server on loopback: what goes on the wire, how the
// answers are decoded, and the limits that keep a bad server from holding a page.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "collector/remote_fetch.h"
#include "component/parts.h"
#include "host/encoding.h"
#include "host/http/robots_cache.h"
#include "host/http/xmlhttp_object.h"
#include "host/runtime.h"
#include "tests/support/http_server.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::u8;

// Settings for talking to the loopback server: private addresses are allowed unless allowPrivate
// is false, there is no pause between requests to one host, and the total cap is four seconds.
test::SiteOptions loopbackSite(bool allowPrivate = true) {
  test::SiteOptions options;
  options.fetch.allowPrivateAddresses = allowPrivate;
  options.fetch.hostDelay = std::chrono::milliseconds(0);
  options.fetch.totalCap = std::chrono::seconds(4);
  return options;
}

class FetchTest : public ::testing::Test {
 protected:
  // Clears remembered robots.txt answers before each test. Without this, the single robots.txt
  // request counted in RobotsTxtRefusalsAreNotedNotFetched could already be cached by an earlier
  // test.
  FetchTest() { http::forgetRobots(); }

  // getHTTPPage or getHTTPPages by name; `url` receives the written-back address.
  Variant fetch(std::u16string_view method, std::u16string& url, std::u16string_view charset) {
    // The call may rewrite args[0]. Reading it back afterwards is how callers see the address as
    // encoded and written back.
    std::vector<Variant> args = {Variant(url), Variant(charset)};
    Variant result = site.call(method, args);
    url = rt::text(args[0]);
    return result;
  }
  Variant page(std::string_view path, std::u16string_view charset = u"GB2312",
               std::u16string_view method = u"getHTTPPage") {
    std::u16string url = fromUtf8(server.url(path));
    return fetch(method, url, charset);
  }
  // Only Information events count, and why is searched in the UTF-8 form of their text.
  bool refusalNoted(std::string_view why) {
    for (const EventEntry& e : site.page().events()) {
      if (e.type == EventType::Information && u8(e.text).find(why) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // server is declared first, so it is built before site and destroyed after it.
  test::HttpServer server;
  test::SiteFixture site{loopbackSite()};
};

TEST_F(FetchTest, QueryEncodedOnTheWireAsWrittenBack) {
  server.serve("/search", "found");
  std::u16string url = server.url16(u"/search?q=新闻 们&a=%41?x");
  EXPECT_EQ(u8(fetch(u"getHTTPPage", url, u"GB2312")), "found");
  // The written-back address keeps the blank as it is. The query's Chinese text becomes percent
  // escapes in the requested charset, while %41 and the second ? stay unchanged.
  EXPECT_EQ(u8(url), server.url("/search?q=%D0%C2%CE%C5 %C3%C7&a=%41?x"));
  const auto sent = server.requestsFor("/search");
  ASSERT_EQ(sent.size(), 1u);
  // A blank cannot go on the wire; everything else is sent byte for byte as written back.
  EXPECT_EQ(sent[0].line, "GET /search?q=%D0%C2%CE%C5%20%C3%C7&a=%41?x HTTP/1.1");
  EXPECT_EQ(sent[0].header("Referer"), server.url("/search?q=%D0%C2%CE%C5%20%C3%C7&a=%41?x"));
  EXPECT_NE(sent[0].header("User-Agent").find("vaxor-collector"), std::string::npos);

  std::u16string plain = server.url16(u"/search");
  // An address with no query is sent as its own Referer; the last request to /search is checked.
  fetch(u"getHTTPPages", plain, u"GB2312");
  EXPECT_EQ(server.requestsFor("/search").back().header("Referer"), server.url("/search"));
}

TEST_F(FetchTest, DecodesWithTheProjectCharset) {
  server.serve("/gbk.html", "\xB9\xFA\x82\x83\x80");  // 国們€, the last two only in GBK
  server.serve("/bom.html", "\xEF\xBB\xBF\xE4\xB8\xAD");
  server.serve("/utf8.html", "\xE4\xB8\xAD");
  server.serve("/claims-utf8.html", "\xB9\xFA", "Content-Type: text/html; charset=utf-8");
  server.serve("/missing.html", "\xC3\xBB\xD3\xD0", "Status: 404 Not Found");
  server.serve("/bad.html", "a\xFF");
  // The default GB2312 name still decodes the GBK-only characters, and "gbk" gives the same text.
  EXPECT_EQ(u8(page("/gbk.html")), "国們€");
  EXPECT_EQ(u8(page("/gbk.html", u"gbk")), "国們€");
  // The UTF-8 byte-order mark is dropped, not decoded as a character.
  EXPECT_EQ(u8(page("/bom.html", u"utf-8")), "中");
  EXPECT_EQ(u8(page("/utf8.html", u"UTF-8")), "中");
  EXPECT_EQ(u8(page("/claims-utf8.html")), "国");  // the project's charset, not the header's
  EXPECT_EQ(u8(page("/missing.html")), "没有");    // an error page is a page
  // An undecodable byte becomes U+FFFD instead of failing the whole page.
  EXPECT_EQ(u8(page("/bad.html")), "a\uFFFD");
  // An unknown or empty charset name gives Empty, never the raw bytes.
  EXPECT_TRUE(page("/gbk.html", u"no-such-charset").isEmpty());
  EXPECT_TRUE(page("/gbk.html", u"").isEmpty());
}

TEST_F(FetchTest, LineBreaksNormalisedByTheServerSideFetchOnly) {
  server.serve("/lines.html", "a\rb\nc\r\nd");
  // getHTTPPage turns each lone CR and each lone LF into CRLF and keeps an existing CRLF as one
  // break. getHTTPPages hands the body back as it came.
  EXPECT_EQ(u8(page("/lines.html")), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(u8(page("/lines.html", u"GB2312", u"getHTTPPages")), "a\rb\nc\r\nd");
  EXPECT_EQ(u8(site.call(u"filtrate", {Variant(u"x\ry")})), "x\r\ny");
}

// Five hops arrive, and a sixth gives Empty. The loop also gives Empty, and at most six requests
// reach /loop/.
TEST_F(FetchTest, RedirectsUpToFive) {
  EXPECT_EQ(u8(page("/redirect/5")), "arrived");
  EXPECT_TRUE(page("/redirect/6").isEmpty());
  EXPECT_TRUE(page("/loop/a").isEmpty());
  EXPECT_LE(server.requestsFor("/loop/").size(), 6u);
}

TEST_F(FetchTest, SlowStalledAndCutOffAnswersGiveNothing) {
  EXPECT_TRUE(page("/trickle").isEmpty());
  EXPECT_TRUE(page("/stall").isEmpty());
  EXPECT_TRUE(page("/truncated").isEmpty());
  // fetchBytes on the same address reports failure itself, so the Empty result is not caused by
  // decoding.
  EXPECT_FALSE(site.component().parts().remoteFetch.fetchBytes(fromUtf8(server.url("/truncated"))));
}

TEST_F(FetchTest, SlowDownAnswersAreRetriedTwice) {
  // Each address gets at most three requests: one try and two retries. When the retries run out,
  // the last answer's body comes back instead of Empty.
  EXPECT_EQ(u8(page("/busy/a?n=2")), "done");
  EXPECT_EQ(server.requestsFor("/busy/a").size(), 3u);
  EXPECT_EQ(u8(page("/unavailable/b?n=5")), "slow down");  // the last answer, as it came
  EXPECT_EQ(server.requestsFor("/unavailable/b").size(), 3u);
}

TEST_F(FetchTest, RobotsTxtRefusalsAreNotedNotFetched) {
  server.serve("/robots.txt", "User-agent: *\nDisallow: /private/\n");
  server.serve("/private/a.html", "secret");
  server.serve("/public.html", "open");
  EXPECT_TRUE(page("/private/a.html").isEmpty());
  EXPECT_EQ(u8(page("/public.html")), "open");
  EXPECT_TRUE(server.requestsFor("/private/").empty());
  EXPECT_EQ(server.requestsFor("/robots.txt").size(), 1u);  // asked once, then remembered
  EXPECT_TRUE(refusalNoted("robots.txt"));
}

TEST_F(FetchTest, OversizedBodiesAreRefused) {
  // cap is the default FetchPolicy limit. A body of exactly cap bytes comes back whole, one
  // character per byte, while cap + 1 bytes is refused and an event says so.
  const std::size_t cap = http::FetchPolicy().maxBodyBytes;
  EXPECT_EQ(rt::Len(rt::text(page("/bytes?n=" + std::to_string(cap)))), static_cast<int32_t>(cap));
  EXPECT_TRUE(page("/bytes?n=" + std::to_string(cap + 1)).isEmpty());
  EXPECT_TRUE(refusalNoted("larger than"));
}

TEST_F(FetchTest, OnlyHttpAndHttps) {
  // The ftp address points at the live loopback port, so the Empty result comes from the scheme,
  // not from an unreachable host.
  std::u16string ftp = u"ftp://127.0.0.1:" + fromUtf8(std::to_string(server.port())) + u"/x";
  EXPECT_TRUE(fetch(u"getHTTPPage", ftp, u"GB2312").isEmpty());
  std::u16string file = u"file:///etc/passwd";
  EXPECT_TRUE(fetch(u"getHTTPPage", file, u"GB2312").isEmpty());
}

TEST_F(FetchTest, LoginCookiesStayWithTheirProjectAcrossPages) {
  auto& fetcher = site.component().parts().remoteFetch;
  // Cookie jar 7 is chosen before the login, so the login cookie is stored under project 7.
  fetcher.useProjectCookies(7);
  ASSERT_TRUE(fetcher.postForm(fromUtf8(server.url("/login")), u"user=reader&password=secret",
                               u"GB2312"));
  const auto login = server.requestsFor("/login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0].line, "POST /login HTTP/1.1");
  EXPECT_EQ(login[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(login[0].body, "user=reader&password=secret");
  EXPECT_EQ(u8(page("/members", u"GB2312", u"getHTTPPages")), "会员专区");
  EXPECT_EQ(u8(page("/members")), "login first");  // the server-side fetch keeps no cookies

  site.newPage();  // a later request of the harvest
  site.component().parts().remoteFetch.useProjectCookies(7);
  EXPECT_EQ(u8(page("/members", u"GB2312", u"getHTTPPages")), "会员专区");
  // Switching to jar 8 leaves the login cookie behind.
  site.component().parts().remoteFetch.useProjectCookies(8);
  EXPECT_EQ(u8(page("/members", u"GB2312", u"getHTTPPages")), "login first");

  // The jar for project 7 is a file under the site folder, and only its owner may read and write
  // it (0600).
  struct stat info {};
  ASSERT_EQ(::stat((site.folder() / "data/http/cookies/project-7.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FetchTest, PageObjectsSpeakThroughTheSameClient) {
  // A page object goes through the same client. A 404 still ends at readyState 4, and its body is
  // decoded by the header's utf-8 charset.
  auto object = site.page().createObject(u"MSXML2.XMLHTTP.3.0");
  server.serve("/utf8.html", "\xE4\xB8\xAD", "Status: 404 Not Found\nContent-Type: text/html; charset=utf-8");
  std::vector<Variant> open = {Variant(u"GET"), Variant(fromUtf8(server.url("/utf8.html"))),
                               Variant(false)};
  object->invoke(u"open", CallKind::Method, open);
  std::vector<Variant> none;
  object->invoke(u"send", CallKind::Method, none);
  EXPECT_EQ(rt::CLng(object->invoke(u"readyState", CallKind::PropertyGet, none)), 4);
  EXPECT_EQ(rt::CLng(object->invoke(u"status", CallKind::PropertyGet, none)), 404);
  EXPECT_EQ(u8(object->invoke(u"responseText", CallKind::PropertyGet, none)), "中");
  // A CRLF inside the value would add an X-B header line, so setRequestHeader must throw.
  std::vector<Variant> badHeader = {Variant(u"X-A"), Variant(u"1\r\nX-B: 2")};
  object->invoke(u"open", CallKind::Method, open);
  EXPECT_THROW(object->invoke(u"setRequestHeader", CallKind::Method, badHeader), ScriptError);
  // A stalled answer makes a synchronous send throw instead of returning.
  std::vector<Variant> stall = {Variant(u"GET"), Variant(fromUtf8(server.url("/stall")))};
  object->invoke(u"open", CallKind::Method, stall);
  EXPECT_THROW(object->invoke(u"send", CallKind::Method, none), ScriptError);
}

TEST(FetchPolicy, NonPublicAddressesNeedTheSetting) {
  http::forgetRobots();
  test::HttpServer server;
  server.serve("/a.html", "a");
  test::SiteFixture site(loopbackSite(false));
  std::vector<Variant> args = {Variant(fromUtf8(server.url("/a.html"))), Variant(u"GB2312")};
  EXPECT_TRUE(site.call(u"getHTTPPage", args).isEmpty());
  EXPECT_TRUE(server.requests().empty());
  bool noted = false;
  for (const EventEntry& e : site.page().events()) {
    noted = noted || u8(e.text).find("127.0.0.1 is not a public address") != std::string::npos;
  }
  EXPECT_TRUE(noted);
}

}  // namespace
}  // namespace vaxor
