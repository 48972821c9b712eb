/*
 * Lays a settings section over a FetchPolicy, one key at a time. A key that is absent keeps the
 * value the policy already had, and a null section changes nothing. A value of the wrong kind
 * throws FetchSettingsError, naming the key, as soon as it is met. Keys read before the faulty one
 * have by then been written into the policy.
 */
#include "cli/fetch_settings.h"

namespace vaxor::cli {
namespace {

using nlohmann::json;

[[noreturn]] void wrongKind(const char* key, const char* kind) {
  throw FetchSettingsError{"\"fetch." + std::string(key) + "\" must be " + kind};
}

int64_t wholeNumber(const json& section, const char* key, int64_t fallback) {
  if (!section.contains(key)) return fallback;
  const json& v = section[key];
  // Negative numbers are refused like text or fractions, so a delay or a count can never go below
  // zero.
  if (!v.is_number_integer() || v.get<int64_t>() < 0) wrongKind(key, "a whole number, 0 or more");
  return v.get<int64_t>();
}

bool flag(const json& section, const char* key, bool fallback) {
  if (!section.contains(key)) return fallback;
  if (!section[key].is_boolean()) wrongKind(key, "true or false");
  return section[key].get<bool>();
}

}  // namespace

void readFetchSettings(const json& section, const std::filesystem::path& folder,
                       http::FetchPolicy& policy) {
  if (section.is_null()) return;
  if (!section.is_object()) throw FetchSettingsError{"\"fetch\" must be an object"};
  if (section.contains("user_agent")) {
    // An empty user agent is refused along with values that are not text.
    if (!section["user_agent"].is_string() || section["user_agent"].get<std::string>().empty()) {
      wrongKind("user_agent", "a text");
    }
    policy.userAgent = section["user_agent"].get<std::string>();
  }
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  policy.hostDelay = milliseconds(wholeNumber(section, "host_delay_ms", policy.hostDelay.count()));
  policy.obeyRobots = flag(section, "obey_robots", policy.obeyRobots);
  policy.retries = static_cast<int>(wholeNumber(section, "retries", policy.retries));
  policy.longestRetryWait =
      seconds(wholeNumber(section, "longest_retry_wait_s", policy.longestRetryWait.count()));
  policy.maxBodyBytes =
      static_cast<std::size_t>(wholeNumber(section, "max_body_bytes", policy.maxBodyBytes));
  // The policy's total cap is converted to whole seconds to serve as the default, since the key
  // itself is given in seconds.
  policy.totalCap = seconds(wholeNumber(
      section, "total_seconds", std::chrono::duration_cast<seconds>(policy.totalCap).count()));
  policy.maxRedirects = static_cast<int>(wholeNumber(section, "max_redirects", policy.maxRedirects));
  policy.allowPrivateAddresses =
      flag(section, "allow_private_addresses", policy.allowPrivateAddresses);
  if (section.contains("state_folder")) {
    if (!section["state_folder"].is_string()) wrongKind("state_folder", "a text");
    // With std::filesystem's operator/, an absolute state_folder replaces `folder` rather than
    // being joined to it.
    policy.stateFolder = folder / section["state_folder"].get<std::string>();
  }
}

}  // namespace vaxor::cli
