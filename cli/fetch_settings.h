#pragma once
// The "fetch" section of a site's settings and of a page description: how the site fetches
// remote pages (host/http/fetch_policy.h). Every key is optional.
//
//   "fetch": {"user_agent": "...", "host_delay_ms": 1000, "obey_robots": true, "retries": 2,
//             "longest_retry_wait_s": 30, "max_body_bytes": 10485760, "total_seconds": 60,
//             "max_redirects": 5, "allow_private_addresses": false, "state_folder": "data/http"}

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "host/http/fetch_policy.h"

namespace vaxor::cli {

// Reads the section over `policy`; a relative state folder counts from `folder`. Throws
// FetchSettingsError naming the key when a value has the wrong kind.
void readFetchSettings(const nlohmann::json& section, const std::filesystem::path& folder,
                       http::FetchPolicy& policy);

struct FetchSettingsError {
  std::string message;
};

}  // namespace vaxor::cli
