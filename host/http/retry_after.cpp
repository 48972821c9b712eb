/*
 * Turns a Retry-After value into a wait in seconds, reading plain digits as a count and anything
 * else as a date.
 */
#include "host/http/retry_after.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace vaxor::http {

std::optional<std::chrono::seconds> retryAfter(std::string_view value,
                                               std::chrono::system_clock::time_point now) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  bool digits = true;
  for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits) {
    // More than nine digits is capped at 999999999 seconds, so stol never meets a number it cannot
    // hold.
    if (value.size() > 9) return std::chrono::seconds(999999999);
    return std::chrono::seconds(std::stol(std::string(value)));
  }
  const time_t at = curl_getdate(std::string(value).c_str(), nullptr);
  // curl_getdate returns -1 for text it cannot read as a date.
  if (at < 0) return std::nullopt;
  const auto wait = std::chrono::system_clock::from_time_t(at) - now;
  // A date ten seconds before now gives minus ten seconds, which is raised to zero.
  return std::max(std::chrono::seconds(0), std::chrono::duration_cast<std::chrono::seconds>(wait));
}

}  // namespace vaxor::http
