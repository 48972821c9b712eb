/*
 * Converts between civil dates, day numbers counted from 1899-12-30, and the runtime's serials.
 * Day counting uses a March-based year grouped into 400-year eras, and the result is then moved
 * from the 1970-01-01 origin onto 1899-12-30. Serials, whose negative fractions count forwards,
 * map to and from a plain time line. momentOf rounds a Date to whole seconds and dateOf builds one
 * back, so callers can work in whole days and seconds in between.
 */
#include "host/runtime/calendar.h"

#include <algorithm>
#include <cmath>

namespace vaxor::rt::calendar {
namespace {

// 1970-01-01 counted from 1899-12-30.
constexpr int64_t kUnixEpochDay = 25569;

}  // namespace

bool isLeapYear(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t daysInMonth(int64_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12 because it indexes the table directly; only February depends on the year.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from civil and back after H. Hinnant's algorithms, counted in 400-year eras so that
// no branch depends on the century.
int64_t daysFromCivil(int64_t year, int32_t month, int32_t day) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls last.
  year -= month <= 2;
  const int64_t era = floorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the number of days in 400 years; the constants move the era count to days from
  // 1970-01-01, and kUnixEpochDay moves those on to 1899-12-30.
  return era * 146097 + dayOfEra - 719468 + kUnixEpochDay;
}

CivilDate civilFromDays(int64_t days) {
  days += 719468 - kUnixEpochDay;
  const int64_t era = floorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const auto month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

double absoluteFromSerial(double serial) {
  if (serial >= 0) return serial;
  const double day = std::trunc(serial);
  // Example: -1.25 truncates to -1, and the quarter day counted forwards gives -1 + 0.25 = -0.75.
  return day + (day - serial);
}

double serialFromAbsolute(double absolute) {
  if (absolute >= 0) return absolute;
  const double day = std::floor(absolute);
  // The inverse: -0.75 floors to -1, giving -1 - 0.25 = -1.25.
  return day - (absolute - day);
}

bool inRange(double serial) {
  const double absolute = absoluteFromSerial(serial);
  return absolute >= kFirstSerial && absolute < kEndSerial;
}

Moment momentOf(Date d) {
  // Serials far outside the runtime's range only arise from bad data; keep the arithmetic
  // defined for them.
  const double serial = std::isnan(d.serial) ? 0 : std::clamp(d.serial, -1e9, 1e9);
  const double day = std::trunc(serial);
  const double fraction = std::fabs(serial - day);
  // fabs makes a negative serial's fraction count forwards. Rounding to the second turns
  // 23:59:59.6 into 86400 seconds, which floorDiv below moves into the next day.
  const auto seconds = static_cast<int64_t>(std::floor(fraction * kSecondsPerDay + 0.5));
  const int64_t total = static_cast<int64_t>(day) * kSecondsPerDay + seconds;
  const int64_t wholeDay = floorDiv(total, kSecondsPerDay);
  return {wholeDay, static_cast<int32_t>(total - wholeDay * kSecondsPerDay)};
}

Date dateOf(int64_t day, int64_t seconds) {
  day += floorDiv(seconds, kSecondsPerDay);
  seconds -= floorDiv(seconds, kSecondsPerDay) * kSecondsPerDay;
  const double fraction = static_cast<double>(seconds) / kSecondsPerDay;
  const auto whole = static_cast<double>(day);
  // Negative days subtract the fraction, giving the legacy serial: day -1 with 21600 seconds gives
  // -1.25.
  return Date{day >= 0 ? whole + fraction : whole - fraction};
}

}  // namespace vaxor::rt::calendar
