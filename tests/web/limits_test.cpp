// The server under requests that are huge, slow, idle or many, and pages that wait on the server
// itself: it refuses what is too much and goes on serving everybody else.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "tests/support/http_client.h"
#include "tests/support/web_site_fixture.h"

namespace vaxor {
namespace {

using namespace std::chrono_literals;
using test::HttpConnection;
using test::httpGet;

// The limits are small enough to reach quickly: a 1000-byte body cap and a 2-second request time.
// The 30-second idle time is longer than any of these tests, so connections that stay idle are not
// dropped for idleness while a test runs.
test::WebSiteFixtureOptions smallLimits() {
  test::WebSiteFixtureOptions options;
  options.limits.maxBodyBytes = 1000;
  options.limits.requestTimeout = 2s;
  options.limits.idleTimeout = 30s;
  return options;
}

class LimitsTest : public ::testing::Test {
 protected:
  // Each test gets its own server with these limits and a home page whose body, "home", the checks
  // compare against.
  LimitsTest() : web(smallLimits()) { web.site().dir().write("www/index.html", "home"); }
  test::WebSiteFixture web;
};

TEST_F(LimitsTest, KeepsConnectionsAliveBetweenRequests) {
  HttpConnection connection(web.port());
  // Three file requests and then a page request go over one connection, so the connection must
  // stay open after static and page answers alike.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(connection.send("GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(connection.receive().body, "home");
  }
  ASSERT_TRUE(connection.send("GET /test/respond.asp HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_EQ(connection.receive().status, 200);
}

TEST_F(LimitsTest, RefusesHugeHeadsAndBodiesAndGoesOn) {
  std::string huge = "GET /index.html HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(1 << 20, 'a') +
                     "\r\n\r\n";
  // One header value of 1 MiB (1 << 20 bytes) makes the head too large, which gives 431.
  EXPECT_EQ(test::httpExchange(web.port(), huge).status, 431);

  std::string declared = "POST /test/echo.asp HTTP/1.1\r\nHost: x\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nContent-Length: 5000\r\n\r\n";
  // The declared length of 5000 is over the 1000-byte cap, so the request gets 413.
  EXPECT_EQ(test::httpExchange(web.port(), declared + std::string(5000, 'a')).status, 413);

  std::string chunked = "POST /test/echo.asp HTTP/1.1\r\nHost: x\r\nContent-Type: "
                        "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Three chunks of 0x200 = 512 bytes make 1536 bytes, over the cap even though no Content-Length
  // states it, so this also gets 413.
  for (int i = 0; i < 3; ++i) chunked += "200\r\n" + std::string(0x200, 'a') + "\r\n";
  chunked += "0\r\n\r\n";
  EXPECT_EQ(test::httpExchange(web.port(), chunked).status, 413);

  // "name=" plus 900 bytes is 905, which is under the cap. After the refusals above, the server
  // still answers both a page and a file.
  EXPECT_EQ(test::httpPost(web.port(), "/test/echo.asp", "application/x-www-form-urlencoded",
                           "name=" + std::string(900, 'a'))
                .status,
            200);
  EXPECT_EQ(httpGet(web.port(), "/index.html").body, "home");
}

TEST_F(LimitsTest, IdleAndTricklingClientsDoNotHoldUpOthers) {
  std::vector<std::unique_ptr<HttpConnection>> idle;
  // Twenty connections that never send anything, and one that has sent a single byte, stay open
  // while ten rounds of other requests must still be answered.
  for (int i = 0; i < 20; ++i) idle.push_back(std::make_unique<HttpConnection>(web.port()));
  HttpConnection trickler(web.port());
  std::string request = "GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_TRUE(trickler.send(request.substr(0, 1)));

  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(httpGet(web.port(), "/index.html").body, "home");
    EXPECT_EQ(httpGet(web.port(), "/test/respond.asp").status, 200);
  }
  // A request that takes longer than the request time to arrive is cut off, however steadily
  // its bytes come.
  bool cut = false;
  // The request is 37 bytes. Sending the other 36 one at a time, with a wait of up to 300 ms after
  // each, could take about 10.8 s, well past the 2 s request time, so the test expects the
  // connection to be closed before the last byte.
  for (std::size_t i = 1; i < request.size() && !cut; ++i) {
    if (!trickler.send(request.substr(i, 1))) cut = true;
    cut = cut || trickler.closedWithin(300ms);
  }
  EXPECT_TRUE(cut);
}

TEST_F(LimitsTest, APageFetchingItsOwnServerDoesNotDeadlock) {
  test::WebSiteFixtureOptions oneWorker;
  oneWorker.pageWorkers = 1;
  // There is only one page worker, so the page that requests another page from the same server
  // cannot hand that request to a second worker.
  test::WebSiteFixture single(oneWorker);
  // The only page worker waits for a page that needs a page worker too.
  test::HttpReply reply = httpGet(single.port(), "/test/fetch.asp?path=/test/slow.asp%3Fms%3D1");
  // The inner path escapes its "?ms=1" as %3F and %3D so it stays inside the path parameter. The
  // reply joins the inner status and the inner body.
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "200 done");
}

TEST_F(LimitsTest, StoppingLetsRequestsInFlightFinish) {
  auto slow = std::async(std::launch::async,
                         [&] { return httpGet(web.port(), "/test/slow.asp?ms=700"); });
  // The slow page takes 700 ms, so it is still running when stop is called with a 10 s grace.
  std::this_thread::sleep_for(200ms);  // the page is running
  web.server().stop(10s);
  test::HttpReply reply = slow.get();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "done");
  // Once stopped, the server no longer accepts new connections.
  EXPECT_FALSE(HttpConnection(web.port()).connected());
}

}  // namespace
}  // namespace vaxor
