/*
 * Formats and parses the fixed-width HTTP date in UTC, and formats the local-time date used in
 * access log lines. English day and month names come from fixed tables, not from the C locale.
 */
#include "web/http_date.h"

#include <array>
#include <cstdio>

namespace vaxor::web {
namespace {

constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool readNumber(std::string_view text, std::size_t at, std::size_t digits, int& out) {
  out = 0;
  // Fails when the text ends first or a character is not a digit; "06" reads as 6.
  for (std::size_t i = at; i < at + digits; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::string formatHttpDate(std::time_t when) {
  std::tm t{};
  gmtime_r(&when, &t);
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[t.tm_wday].data(),
                t.tm_mday, kMonths[t.tm_mon].data(), t.tm_year + 1900, t.tm_hour, t.tm_min,
                t.tm_sec);
  return out;
}

std::optional<std::time_t> parseHttpDate(std::string_view text) {
  // "Sun, 06 Nov 1994 08:49:37 GMT"
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") {
    return std::nullopt;
  }
  std::tm t{};
  int month = -1;
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    // Month names match case-sensitively at offset 8. No match leaves month at -1, which rejects
    // the date.
    if (text.substr(8, 3) == kMonths[i]) month = static_cast<int>(i);
  }
  int year;
  if (month < 0 || !readNumber(text, 5, 2, t.tm_mday) || !readNumber(text, 12, 4, year) ||
      !readNumber(text, 17, 2, t.tm_hour) || !readNumber(text, 20, 2, t.tm_min) ||
      !readNumber(text, 23, 2, t.tm_sec) || text[16] != ' ' || text[19] != ':' ||
      text[22] != ':') {
    return std::nullopt;
  }
  t.tm_mon = month;
  t.tm_year = year - 1900;
  // timegm reads the fields as UTC, the zone that the GMT suffix names.
  return timegm(&t);
}

std::string formatLogDate(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  // tm_gmtoff is in seconds east of UTC: 28800 becomes 480 minutes and prints "+0800", and -18000
  // becomes -300 and prints "-0500".
  int offset = static_cast<int>(t.tm_gmtoff / 60);
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char out[64];
  std::snprintf(out, sizeof out, "%02d/%s/%04d:%02d:%02d:%02d %c%02d%02d", t.tm_mday,
                kMonths[t.tm_mon].data(), t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, sign,
                offset / 60, offset % 60);
  return out;
}

}  // namespace vaxor::web
