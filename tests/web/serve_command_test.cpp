// `vaxor serve` as an operator runs it: separate processes on loopback, stopped by a signal.

#include <gtest/gtest.h>

#include <regex>

#include "host/encoding.h"
#include "tests/support/http_client.h"
#include "tests/support/postgres_server.h"
#include "tests/support/run_command.h"
#include "tests/support/server_process.h"
#include "tests/support/site_fixture.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

using test::httpGet;

class ServeCommandTest : public ::testing::Test {
 protected:
  ServeCommandTest() {
    // Settings naming a web root and a connection string, plus one file, make a site the command
    // can serve.
    site.dir().write("site.json",
                     R"({"webroot": "www", "connstr": "Driver=SQLite;Database=site.db"})");
    site.dir().write("www/index.html", "home");
  }
  // These arguments point a command at this site's folder.
  std::vector<std::string> siteArgs() const { return {"--site", site.folder().string()}; }

  test::SiteFixture site{{.connect = false}};
};

TEST_F(ServeCommandTest, ServesLogsAndStopsGracefullyOnSigterm) {
  std::vector<std::string> args = {"serve"};
  for (auto& a : siteArgs()) args.push_back(a);
  test::ServerProcess server(VAXOR_BINARY, args);
  // A port of 0 fails the test and shows the process's error output.
  ASSERT_NE(server.port(), 0) << server.errors();
  test::HttpReply reply =
      httpGet(server.port(), "/index.html", "Referer: http://x/\r\nUser-Agent: test \"agent\"\r\n");
  EXPECT_EQ(reply.body, "home");
  // After the signal, the process must exit with status 0 and say in its output that it stopped.
  EXPECT_EQ(server.stop(), 0);
  EXPECT_NE(server.output().find("vaxor serve: stopped"), std::string::npos) << server.output();
  // The access log line, in the combined format.
  static const std::regex combined(
      R"(127\.0\.0\.1 - - \[\d\d/\w{3}/\d{4}:\d\d:\d\d:\d\d [+-]\d{4}\] "GET /index\.html HTTP/1\.1" 200 4 "http://x/" "test \\x22agent\\x22")");
  // The logged line holds the client, the time with its offset, the request line, status 200, 4
  // bytes for "home", the Referer, and the User-Agent with each quote written as \x22.
  EXPECT_TRUE(std::regex_search(server.output(), combined)) << server.output();
}

// A login made through one of two server processes of the site is seen by the other, and a
// change made through the second by the first.
void expectSessionsShared(const std::vector<std::string>& siteArgs) {
  std::vector<std::string> args = siteArgs;
  args.push_back("--quiet");
  test::ServerProcess first(VAXOR_TEST_SERVER, args);
  test::ServerProcess second(VAXOR_TEST_SERVER, args);
  ASSERT_NE(first.port(), 0) << first.errors();
  ASSERT_NE(second.port(), 0) << second.errors();

  // The session is set through the first process and its cookie is sent to the second. It is then
  // changed through the second and read through the first, so neither process can hold sessions
  // only in its own memory.
  std::string cookie = httpGet(first.port(), "/test/session.asp?set=who&value=me")
                           .header("Set-Cookie");
  ASSERT_TRUE(cookie.starts_with("vaxor_session=")) << cookie;
  std::string sent = "Cookie: " + cookie.substr(0, cookie.find(';')) + "\r\n";
  EXPECT_EQ(httpGet(second.port(), "/test/session.asp?get=who", sent).body, "me");
  httpGet(second.port(), "/test/session.asp?set=who&value=again", sent);
  EXPECT_EQ(httpGet(first.port(), "/test/session.asp?get=who", sent).body, "again");
}

TEST_F(ServeCommandTest, TwoServersOfOneSiteShareTheSessions) { expectSessionsShared(siteArgs()); }

TEST_F(ServeCommandTest, TwoServersOfOneSiteOnADatabaseServerShareTheSessions) {
  test::ScratchDatabase database;
  // The site's tables on the server, as `vaxor init --database` makes them.
  test::TempDir made;
  // init builds the site's tables in the scratch database. Only after that is site.json pointed at
  // that database's connection string.
  ASSERT_EQ(test::runVaxor({"init", (made.path() / "site").string(), "--no-dictionary",
                            "--database", database.url()})
                .status,
            0);
  site.dir().write("site.json", R"({"webroot": "www", "connstr": ")" +
                                    toUtf8(database.connectionString()) + R"("})");
  expectSessionsShared(siteArgs());
}

TEST_F(ServeCommandTest, StartUpErrorsSayWhatIsWrong) {
  std::vector<std::string> args = {"serve"};
  for (auto& a : siteArgs()) args.push_back(a);
  test::ServerProcess running(VAXOR_BINARY, args);
  ASSERT_NE(running.port(), 0);

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // This is the port of the running server, so a second listen on it must fail.
  std::string taken = "127.0.0.1:" + std::to_string(running.port());
  for (const Case& c :
       {Case{{"serve", "--site", site.folder().string(), "--listen", taken}, "already in use"},
        Case{{"serve", "--site", (site.folder() / "nowhere").string()}, "does not exist"},
        Case{{"serve", "--site", (site.folder() / "www").string()}, "no site settings"},
        Case{{"serve", "--site", site.folder().string(), "--listen", "localhost"}, "ADDR:PORT"},
        Case{{"serve", "--site", site.folder().string(), "--listen", "10.255.255.1:8080"},
             "not an address of this machine"}}) {
    SCOPED_TRACE(c.message);
    test::CommandResult result = test::runVaxor(c.args);
    // Each start-up error must end with status 2 and a message naming the problem: a taken port, a
    // missing folder, a folder without site settings, a --listen with no port, or an address not
    // on this machine.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace vaxor
