#pragma once
// Dates in HTTP headers ("Sun, 06 Nov 1994 08:49:37 GMT") and in the access log.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vaxor::web {

std::string formatHttpDate(std::time_t when);
// The preferred form only; nullopt for anything else, which callers treat as no date.
std::optional<std::time_t> parseHttpDate(std::string_view text);
// "10/Oct/2000:13:55:36 +0800": the local time, as access logs show it.
std::string formatLogDate(std::time_t when);

}  // namespace vaxor::web
