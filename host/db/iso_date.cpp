/*
 * Writes dates as fixed-width ISO text from the runtime's date parts, and reads such text back by
 * checking each field and the month length before building a Date. parseStoredDate falls back to
 * the runtime's general date parser when the text is not ISO.
 */
#include "host/db/iso_date.h"

#include <cstdio>

#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::db {

namespace {

// The number of `width` digits at `at`, or -1.
int digits(std::string_view s, std::size_t at, std::size_t width) {
  // Every character in the width must be an ASCII digit. A string that is too short, or any other
  // character, gives -1, which every caller rejects.
  if (at + width > s.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

}  // namespace

std::string isoDateText(Date date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", rt::Year(date),
                rt::Month(date), rt::Day(date), rt::Hour(date), rt::Minute(date), rt::Second(date));
  return buffer;
}

std::optional<Date> parseIsoDate(std::string_view s) {
  const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  // s[4] and s[7] are reached only after the day digits were found, so the text is at least 10
  // characters long.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || s[4] != '-' || s[7] != '-') {
    return std::nullopt;
  }
  int hour = 0, minute = 0, second = 0;
  if (s.size() > 10) {
    // After the date, a blank or a T must be followed by HH:MM. Seconds are optional, and anything
    // after them must begin with a dot. For example, 2008-05-03T07:04 gives 07:04:00, while
    // 2008-05-03 7:04 fails.
    if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || s[13] != ':') return std::nullopt;
    hour = digits(s, 11, 2);
    minute = digits(s, 14, 2);
    if (s.size() > 16) {
      if (s[16] != ':') return std::nullopt;
      second = digits(s, 17, 2);
      if (s.size() > 19 && s[19] != '.') return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
      return std::nullopt;
    }
  }
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February gets 29 days in leap years: 2000-02-29 passes, but 1900-02-29 does not.
  if (day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  return rt::makeDate(year, month, day, hour, minute, second);
}

std::optional<Date> parseStoredDate(std::string_view utf8) {
  if (auto iso = parseIsoDate(utf8)) return iso;
  return rt::parseDate(fromUtf8(utf8));
}

}  // namespace vaxor::db
