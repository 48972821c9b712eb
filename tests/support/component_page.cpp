/*
 * Drives one vaxor.zolcode4 object through a page description: new and syscode first, then each
 * call preceded by a marker written with Response.Write, a final marker, and sysend last. The
 * response is then cut between consecutive markers, so each CallAccount holds the text its own
 * call wrote next to the value, arguments and error the page reported for it.
 */
#include "tests/support/component_page.h"

#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace vaxor::test {
namespace {

using nlohmann::json;

// Written between two calls; no method under test writes it.
std::string marker(std::size_t i) {
  // The \x01 bytes around the index keep each marker distinct from any other and from ordinary
  // page text.
  return "\x01" + std::to_string(i) + "\x01";
}

json write(const std::string& text) {
  return {{"call", "Response.Write"}, {"args", {text}}};
}

}  // namespace

ComponentPage callComponent(const std::filesystem::path& siteFolder,
                            const std::vector<ComponentCall>& calls) {
  // Steps 0 and 1 are new and syscode, and marker i comes just before call i, so call i sits at
  // step 3 + 2i.
  json steps = json::array({{{"new", "z"}, {"progid", "vaxor.zolcode4"}}, {{"call", "z.syscode"}}});
  for (std::size_t i = 0; i < calls.size(); ++i) {
    steps.push_back(write(marker(i)));
    steps.push_back({{"call", "z." + calls[i].method}, {"args", calls[i].args}});
  }
  // The closing marker gives the last call's text an end.
  steps.push_back(write(marker(calls.size())));
  steps.push_back({{"call", "z.sysend"}});
  const json page = {{"webroot", "www"},
                     {"session",
                      {{"connstr", "Driver=SQLite;Database=site.db"},
                       {"cinfoconnstr", "Driver=SQLite;Database=collector.db"}}},
                     {"calls", steps}};
  const json out = callPage(page, siteFolder);

  ComponentPage result;
  result.events = out.value("events", json::array());
  const std::string response = out.value("response", std::string());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // For example, i = 0 reads steps[3], the first method call after marker 0.
    const json& call = out["calls"][3 + 2 * i];
    const std::size_t from = response.find(marker(i));
    const std::size_t to = response.find(marker(i + 1));
    EXPECT_NE(from, std::string::npos) << "page ended before " << calls[i].method;
    std::string written;
    // If either marker is missing, for instance when the page stopped early, written stays empty.
    if (from != std::string::npos && to != std::string::npos) {
      written = response.substr(from + marker(i).size(), to - from - marker(i).size());
    }
    result.calls.push_back({call["value"], call["args"], call["error"], written});
  }
  return result;
}

}  // namespace vaxor::test
