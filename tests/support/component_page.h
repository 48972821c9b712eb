#pragma once
// Calls of one zolcode4 object on one page, run by the command line as a page description runs
// them: syscode first, sysend last, and each call's account with what that call alone wrote to
// the response.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vaxor::test {

struct ComponentCall {
  std::string method;
  nlohmann::json args = nlohmann::json::array();
};

struct CallAccount {
  nlohmann::json value;
  nlohmann::json args;
  nlohmann::json error;  // null when the call did not fail
  std::string written;   // the response text of this call
};

struct ComponentPage {
  std::vector<CallAccount> calls;  // one per ComponentCall, in order
  nlohmann::json events;           // the page's event-log entries
};

// Runs the calls in `siteFolder`, whose "site.db" and "collector.db" are the two databases and
// "www" the web root (a SiteFixture's folder).
ComponentPage callComponent(const std::filesystem::path& siteFolder,
                            const std::vector<ComponentCall>& calls);

}  // namespace vaxor::test
