// The text helpers through the command line, as a page description calls them.

#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

using nlohmann::json;

// Each call in the page description runs in turn through the command-line runner. Its entry in the
// output holds the returned value and the arguments as they stand after the call.
TEST(TextHelpersByName, GotTopicThroughVaxorCall) {
  test::TempDir dir;
  const json page = {{"calls",
                      {{{"new", "z"}, {"progid", "vaxor.zolcode4"}},
                       {{"call", "z.Zolf_gotTopic"}, {"args", {"abcdefghij", 10, "..."}}},
                       {{"call", "z.Zolf_gotTopic"}, {"args", {"&lt;新闻&gt; 标题", 8, "…"}}},
                       {{"call", "z.Zolf_StrLength"}, {"args", {"中文ab"}}},
                       {{"call", "z.Zolf_GotTopic_vaxor"}, {"args", {"abc", 0}}}}}};
  const json out = test::callPage(page, dir.path());
  const json& calls = out["calls"];
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1]["value"], "abcdefg...");
  // The first argument is written back decoded, so "&lt;" comes back as "<".
  EXPECT_EQ(calls[1]["args"][0], "abcdefghij");
  // The cut text is encoded again, and the space becomes &nbsp;.
  EXPECT_EQ(calls[2]["value"], "&lt;新闻&gt;&nbsp;…");
  EXPECT_EQ(calls[2]["args"][0], "<新闻> 标题");
  EXPECT_EQ(calls[3]["value"], 6);
  EXPECT_EQ(calls[4]["value"], "");
  const std::string response = out["response"];
  // A width of 0 divides by zero: the value is empty and the failure goes into the response.
  EXPECT_TRUE(response.starts_with(" Error Division by zero LINE")) << response;
  EXPECT_TRUE(response.ends_with(" Routine : zolcode.zolf_gottopic_vaxor")) << response;
}

}  // namespace
}  // namespace vaxor
