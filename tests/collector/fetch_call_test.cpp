// A page run by the command line fetches a remote page with a Chinese query, as an operator
// would try it: the written-back address and what the server received agree byte for byte.

#include <gtest/gtest.h>

#include "tests/support/http_server.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

using nlohmann::json;

TEST(FetchByCommand, QueryEncodingThroughVaxorCall) {
  test::HttpServer server;
  server.serve("/s", "\xD5\xD2\xB5\xBD");  // 找到
  test::TempDir dir;
  const std::string url = server.url("/s?wd=中文&x=%41?y");
  const json out = test::callPage(
      {{"fetch", {{"allow_private_addresses", true}, {"host_delay_ms", 0}}},
       {"calls",
        {{{"new", "z"}, {"progid", "vaxor.zolcode4"}},
         {{"call", "z.getHTTPPage"}, {"args", {url, "GB2312"}}},
         {{"call", "z.getHTTPPage"}, {"args", {server.url("/s"), "x-unknown"}}}}}},
      dir.path());
  const std::string encoded = "/s?wd=%D6%D0%CE%C4&x=%41?y";
  EXPECT_EQ(out["calls"][1]["value"], "找到");
  EXPECT_EQ(out["calls"][1]["args"][0], server.url(encoded));
  EXPECT_EQ(out["calls"][2]["value"], json({{"$empty", true}}));
  const auto sent = server.requestsFor("/s?");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].line, "GET " + encoded + " HTTP/1.1");
  EXPECT_EQ(sent[0].header("Referer"), server.url(encoded));
}

TEST(FetchByCommand, BadFetchSettingsAreNamed) {
  test::TempDir dir;
  dir.write("page.json", R"({"fetch": {"retries": "two"}, "calls": []})");
  const auto result = test::runVaxor({"call", (dir.path() / "page.json").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("fetch.retries"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace vaxor
