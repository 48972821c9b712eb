// The banner helpers through the command line, as the advertising pages call them.

#include <gtest/gtest.h>

#include "tests/support/component_page.h"
#include "tests/support/site_fixture.h"

namespace vaxor {
namespace {

using nlohmann::json;
using test::ComponentCall;

const json kEmpty = {{"$empty", true}};

struct Case {
  ComponentCall call;
  json value;
  json args = nullptr;  // the arguments after the call, when one is written back
};

void expectCases(const std::vector<Case>& cases) {
  test::SiteFixture site({.connect = false});
  std::vector<ComponentCall> calls;
  for (const auto& c : cases) calls.push_back(c.call);
  const test::ComponentPage page = test::callComponent(site.folder(), calls);
  ASSERT_EQ(page.calls.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string what = cases[i].call.method + cases[i].call.args.dump();
    EXPECT_EQ(page.calls[i].value, cases[i].value) << what;
    if (!cases[i].args.is_null()) {
      EXPECT_EQ(page.calls[i].args, cases[i].args) << what;
    }
    EXPECT_EQ(page.calls[i].written, "") << what;
  }
  EXPECT_TRUE(page.events.empty()) << page.events.dump();
}

TEST(BannerHelpers, CodeWords) {
  std::vector<Case> cases;
  const std::vector<std::pair<std::string, std::vector<std::string>>> tables = {
      {"whichstatus", {"默认", "有效", "暂停", "无效", ""}},
      {"whichgraph", {"显示 / 点击", "显示", "点击", "点击率", ""}},
      {"whichpayment", {"无", "每显示", "每点击", "统一费用", ""}},
      {"whichdist", {"显示", "点击", "显示", "显示", "显示"}},
  };
  for (const auto& [method, words] : tables) {
    for (int code = 0; code <= 4; ++code) {
      cases.push_back({{method, {code == 4 ? 7 : code}}, words[code]});
    }
    // A stored code read as text, and a missing one.
    cases.push_back({{method, {"2"}}, words[2]});
    cases.push_back({{method, {nullptr}}, method == "whichdist" ? "显示" : ""});
  }
  expectCases(cases);
}

TEST(BannerHelpers, DatesAndCosts) {
  expectCases({
      {{"revertdate", json::array({json{{"$date", "2008-05-03 07:04:09"}}})}, "2008-05-03"},
      {{"revertdate", {"2008-12-25"}}, "2008-12-25"},
      // Type, cost, impressions, hits, clicks; impressions come back as a number.
      {{"getcost", {0, 0.5, 200, 1000, 30}}, 0},
      {{"getcost", {1, 0.5, 0, 1000, 30}}, 500.0, {1, 0.5, 0.0, 1000, 30}},
      {{"getcost", {1, 0.5, "200", 1000, 30}}, 100.0, {1, 0.5, 200.0, 1000, 30}},
      {{"getcost", {2, 2, 0, 1000, 30}}, 60.0},
      {{"getcost", {2, 2, 15, 1000, 30}}, 30.0},
      {{"getcost", {3, 300, 15, 1000, 30}}, 300},
      {{"getcost", {4, 300, 15, 1000, 30}}, kEmpty},
      {{"getcost", {1, 0.5, -5, 1000, 30}}, kEmpty, {1, 0.5, -5.0, 1000, 30}},
      {{"getcost", {2, 0.5, -5, 1000, 30}}, kEmpty},
  });
}

TEST(BannerHelpers, BannerMarkupEscapedForAScriptString) {
  const std::string table = "<table border=0 cellspacing=0 cellpadding=0><tr><td align=center>";
  expectCases({
      // A picture with a link and a target: the target is written back as the attribute.
      {{"displaybanner", {"pic/a.gif", "", "yes", "1", ""}},
       "<a href=\\\"abmc.asp?b=&z=\\\" target=\\\"_blank\\\"><img src=\\\"pic\\/a.gif\\\" "
       "border=0><\\/a>",
       {"pic/a.gif", "", " target=\"_blank\"", "1", ""}},
      // The advertiser's code with the click-through address put in.
      {{"displaybanner", {"", "<a href='$$URL$$'>Go</a>", "", "", ""}},
       "<a href=\\'abmc.asp?b=&z=\\'>Go<\\/a>",
       {"", "<a href='$$URL$$'>Go</a>", "", "", ""}},
      // A text line below an absolute picture; no link.
      {{"displaybanner", {"HTTP://ads.example.com/b.gif", "", "", "", "点此"}},
       "<table border=0 cellspacing=0 cellpadding=0><tr><td align=center><img "
       "src=\\\"HTTP:\\/\\/ads.example.com\\/b.gif\\\" border=0><\\/td><\\/tr><tr><td "
       "align=center><font face= size=>点此<\\/font><\\/td><\\/tr><\\/table>"},
      // A picture address cannot end its attribute.
      {{"displaybanner", {"a.gif\" onload=\"x()", "", "", "", ""}},
       "<img src=\\\"a.gif&quot; onload=&quot;x()\\\" border=0>"},
      // Comment markers go after escaping; no line break of any kind reaches the string.
      {{"displaybanner", {"", "<!-- x -->\r\na\nb\rc\u2028d\u2029\\", "", "", ""}},
       " x \\na\\nb\\rc\\u2028d\\u2029\\\\"},
  });
}

TEST(BannerHelpers, FailuresAreReportedAndGiveAnEmptyResult) {
  test::SiteFixture site({.connect = false});
  const test::ComponentPage page =
      test::callComponent(site.folder(), {{"getcost", {1, 0.5, "many", 1000, 30}},
                                          {"revertdate", {"someday"}},
                                          {"whichstatus", {"paused"}}});
  const std::vector<std::string> labels = {"getcost", "revertdate", "whichstatus"};
  ASSERT_EQ(page.events.size(), labels.size()) << page.events.dump();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string routine = " Routine : zlotManadmmain." + labels[i];
    EXPECT_EQ(page.calls[i].value, kEmpty);
    EXPECT_TRUE(page.calls[i].error.is_null());
    EXPECT_TRUE(page.calls[i].written.starts_with(" Error Type mismatch LINE"))
        << page.calls[i].written;
    EXPECT_TRUE(page.calls[i].written.ends_with(routine)) << page.calls[i].written;
    const std::string entry = page.events[i]["text"];
    EXPECT_TRUE(entry.starts_with("vaxor13 Type mismatch LINE #")) << entry;
    EXPECT_TRUE(entry.ends_with(routine)) << entry;
  }
  // The argument keeps what the page passed.
  EXPECT_EQ(page.calls[0].args[2], "many");
}

}  // namespace
}  // namespace vaxor
