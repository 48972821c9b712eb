// Pages reach every filter by name through Do_DeCodeFilterA, run by the command line.

#include <gtest/gtest.h>

#include "host/encoding.h"
#include "markup/html_filters.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

using nlohmann::json;

// Something for every filter to change.
constexpr std::u16string_view kPage =
    u"<div class=x style=\"y\"><p>a\\s\u3000b&nbsp;c<br></p><!-- note -->"
    u"<script>var x;</script><iframe></iframe><table><tbody><tr><td>1</td></tr></tbody></table>"
    u"<xml>d</xml><o:p>e</o:p><font>f</font><marquee>g</marquee><span>h</span>"
    u"<sup>2</sup><sub>3</sub><b>i</b><i>j</i><u>k</u><a href=x>l</a><object></object></div>";

// The list starts with the constructor entry, followed by one Do_DeCodeFilterA call per filter
// name, so output entry i + 1 belongs to filter i.
TEST(FiltersByName, EveryFilterIsReachableThroughTheListForm) {
  test::TempDir dir;
  const std::string page = toUtf8(kPage);
  json calls = json::array({{{"new", "z"}, {"progid", "vaxor.zolcode4"}}});
  for (std::u16string_view name : markup::htmlFilterNames()) {
    calls.push_back({{"call", "z.Do_DeCodeFilterA"}, {"args", {page, toUtf8(name)}}});
  }
  const json out = test::callPage({{"calls", calls}}, dir.path());
  ASSERT_EQ(out["calls"].size(), markup::htmlFilterNames().size() + 1);
  for (std::size_t i = 0; i < markup::htmlFilterNames().size(); ++i) {
    const std::u16string_view name = markup::htmlFilterNames()[i];
    const json& call = out["calls"][i + 1];
    ASSERT_TRUE(call["error"].is_null()) << call.dump();
    // The library's applyHtmlFilter gives the expected value. The next check fails any filter that
    // leaves kPage unchanged, so kPage must exercise every filter.
    const std::string expected =
        toUtf8(markup::applyHtmlFilter(kPage, *markup::htmlFilterNamed(name)));
    EXPECT_EQ(call["value"], expected) << toUtf8(name);
    EXPECT_NE(call["value"], page) << toUtf8(name) << " changed nothing";
  }
  // No filter call may write anything to the response.
  EXPECT_EQ(out["response"], "");
}

}  // namespace
}  // namespace vaxor
