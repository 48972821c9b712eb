#pragma once
// The wait that a Retry-After header asks for: a number of seconds or an HTTP date.

#include <chrono>
#include <optional>
#include <string_view>

namespace vaxor::http {

// nullopt when the value is neither; a date in the past gives zero.
std::optional<std::chrono::seconds> retryAfter(std::string_view value,
                                               std::chrono::system_clock::time_point now);

}  // namespace vaxor::http
