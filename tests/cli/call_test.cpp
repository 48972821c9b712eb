/*
 * Runs `vaxor call` on JSON pages of `new`, `call`, `get` and `set` steps and checks the JSON it
 * prints back. Each step gets an entry at the same position in `calls`, carrying its value, its
 * error number, the arguments written back or a skipped flag, and the output also reports the
 * response text, whether the page ended and the session. Script values cross as tagged JSON
 * (`$empty`, `$date`, `$object`, `$ref`) or as JSON null. A file that cannot be read as a page
 * stops the command with status 2 and a one-line message instead.
 */
#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

using nlohmann::json;

// Results are read by step position: step 0 creates the object, step 3 counts two keys, step 5
// gives the items in insertion order, step 8 is an unknown member (438), and step 9 sets
// CompareMode after keys already exist (5).
TEST(VaxorCall, RunsADictionaryPage) {
  test::TempDir dir;
  json page = {{"calls",
                {{{"new", "d"}, {"progid", "Scripting.Dictionary"}},
                 {{"call", "d.Add"}, {"args", {"a", 1}}},
                 {{"call", "d.Add"}, {"args", {"b", "two"}}},
                 {{"get", "d.Count"}},
                 {{"call", "d.Exists"}, {"args", {"a"}}},
                 {{"call", "d.Items"}},
                 {{"call", "d.Remove"}, {"args", {"a"}}},
                 {{"get", "d.Count"}},
                 {{"call", "d.NoSuchMethod"}},
                 {{"set", "d.CompareMode"}, {"value", 1}}}}};
  json out = test::callPage(page, dir.path());
  const json& calls = out["calls"];
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[0]["value"], json({{"$object", "Scripting.Dictionary"}}));
  EXPECT_EQ(calls[3]["value"], 2);
  EXPECT_EQ(calls[4]["value"], true);
  EXPECT_EQ(calls[5]["value"], json({1, "two"}));
  EXPECT_EQ(calls[7]["value"], 1);
  EXPECT_EQ(calls[8]["error"]["number"], 438);
  EXPECT_EQ(calls[9]["error"]["number"], 5);  // CompareMode is fixed once keys exist
  EXPECT_EQ(out["response"], "");
  EXPECT_EQ(out["ended"], false);
}

TEST(VaxorCall, EmptyNullAndDatesSurviveARoundTrip) {
  test::TempDir dir;
  json empty = {{"$empty", true}};
  json date = {{"$date", "2008-05-03 07:04:09"}};
  json page = {{"calls",
                {{{"new", "d"}, {"progid", "Scripting.Dictionary"}},
                 {{"call", "d.Add"}, {"args", {"e", empty}}},
                 {{"call", "d.Add"}, {"args", {"n", nullptr}}},
                 {{"call", "d.Add"}, {"args", {"t", date}}},
                 {{"call", "d.Add"}, {"args", {"x", 2.5}}},
                 {{"call", "d.Add"}, {"args", {"big", 4294967296LL}}},
                 {{"call", "d.Items"}}}}};
  json out = test::callPage(page, dir.path());
  // Step 6 is `d.Items`, so `items` holds the five stored values in the order they were added.
  json items = out["calls"][6]["value"];
  EXPECT_EQ(items[0], empty);
  EXPECT_TRUE(items[1].is_null());
  EXPECT_EQ(items[2], date);
  EXPECT_EQ(items[3], 2.5);
  // 4294967296 is 2^32, beyond the 32-bit integer range, so it comes back as a floating-point
  // number rather than an integer.
  EXPECT_TRUE(items[4].is_number_float());
  // The arguments echoed for step 1 keep Empty in the same tagged form the page used.
  EXPECT_EQ(out["calls"][1]["args"][1], empty);
}

TEST(VaxorCall, ReportsSessionCookiesAndTheEndOfThePage) {
  test::TempDir dir;
  // The page seeds the session with `connstr` and sends a `ZORive` cookie whose `UserID` subkey is
  // "5"; the output session must keep the seeded key alongside the one set later.
  json page = {{"session", {{"connstr", "x"}}},
               {"request", {{"cookies", {{"ZORive", {{"UserID", "5"}}}}}}},
               {"calls",
                {{{"call", "Response.Write"}, {"args", {"hello"}}},
                 {{"set", "Session.Item"}, {"args", {"k"}}, {"value", "v"}},
                 {{"call", "Request.Cookies"}, {"args", {"ZORive", "UserID"}}},
                 {{"call", "Response.End"}},
                 {{"call", "Response.Write"}, {"args", {"never"}}}}}};
  json out = test::callPage(page, dir.path());
  EXPECT_EQ(out["response"], "hello");
  // After `Response.End` the page is marked ended, and the later Write is kept as a skipped entry,
  // so `calls` still has five entries and "never" never reaches the response.
  EXPECT_EQ(out["ended"], true);
  EXPECT_EQ(out["session"]["k"], "v");
  EXPECT_EQ(out["session"]["connstr"], "x");
  // Reading a cookie by name and subkey returns the text "5", not a number.
  EXPECT_EQ(out["calls"][2]["value"], "5");
  EXPECT_EQ(out["calls"].size(), 5u);
  EXPECT_EQ(out["calls"][4]["skipped"], true);
}

TEST(VaxorCall, BadInputGivesAClearMessageOrAnErrorEntry) {
  test::TempDir dir;
  struct Case {
    std::string page;
    std::string message;
  } unusable[] = {{"{not json", "not valid JSON"},
                  {"{}", "no \"calls\""},
                  {"[1]", "must be a JSON object"}};
  for (const auto& c : unusable) {
    auto file = dir.write("bad.json", c.page);
    test::CommandResult r = test::runVaxor({"call", file.string()});
    EXPECT_EQ(r.status, 2) << c.page;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The only newline must be the last character, so every message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
  // A page file that does not exist is refused with the same status.
  test::CommandResult missing = test::runVaxor({"call", (dir.path() / "none.json").string()});
  EXPECT_EQ(missing.status, 2);

  // These errors land in the step entries, not in the exit status: an unknown prog id gives 429, a
  // `$ref` to an unknown name gives 424, a call on `x` gives 424 because step 0 never created it,
  // and an unknown verb gives 5.
  json page = {{"calls",
                {{{"new", "x"}, {"progid", "No.Such.Object"}},
                 {{"call", "y.Method"}, {"args", {{{"$ref", "nobody"}}}}},
                 {{"call", "x.Method"}},
                 {{"frobnicate", 1}}}}};
  json out = test::callPage(page, dir.path());
  EXPECT_EQ(out["calls"][0]["error"]["number"], 429);
  EXPECT_EQ(out["calls"][1]["error"]["number"], 424);
  EXPECT_EQ(out["calls"][2]["error"]["number"], 424);
  EXPECT_EQ(out["calls"][3]["error"]["number"], 5);
}

TEST(VaxorCall, ReadsThePageFromStandardInput) {
  // With "-" the page is read from standard input, and the Chinese text must reach the response
  // unchanged.
  test::CommandResult r = test::runVaxor(
      {"call", "-"}, R"({"calls":[{"call":"Response.Write","args":["中文"]}]})");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["response"], "中文");
}

}  // namespace
}  // namespace vaxor
