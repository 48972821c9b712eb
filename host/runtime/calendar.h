#pragma once
// Calendar arithmetic behind the date functions, date texts and conversions.
//
// A serial keeps negative dates the legacy way: the whole part counts days backwards from
// 1899-12-30 and the fraction counts the time of day forwards, so -1.25 is 1899-12-29 06:00.
// Arithmetic is done on a plain time line instead ("absolute" days, fraction always forwards,
// -1.25 becomes -0.75) or on whole seconds, and turned back into a serial at the end.

#include <cstdint>

#include "host/variant.h"

namespace vaxor::rt::calendar {

inline constexpr int64_t kSecondsPerDay = 86400;
// The runtime's dates run from 100-01-01 to 9999-12-31 23:59:59.
inline constexpr double kFirstSerial = -657434;
inline constexpr double kEndSerial = 2958466;

// Division rounding towards minus infinity, for counting days and weeks before 1899-12-30.
inline int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

struct CivilDate {
  int64_t year;
  int32_t month;  // 1..12
  int32_t day;    // 1..31
};

bool isLeapYear(int64_t year);
int32_t daysInMonth(int64_t year, int32_t month);
// Days since 1899-12-30 of a valid civil date (any year of the proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t year, int32_t month, int32_t day);
CivilDate civilFromDays(int64_t days);

double absoluteFromSerial(double serial);
double serialFromAbsolute(double absolute);
// Whether a serial lies within the runtime's dates.
bool inRange(double serial);

// A date read the way the runtime reads its parts: rounded to the nearest second, so that
// 23:59:59.6 already belongs to the next day.
struct Moment {
  int64_t day;     // days since 1899-12-30
  int32_t second;  // of the day, 0..86399

  int64_t totalSeconds() const { return day * kSecondsPerDay + second; }
  int32_t hour() const { return second / 3600; }
  int32_t minute() const { return second / 60 % 60; }
  int32_t secondOfMinute() const { return second % 60; }
};

Moment momentOf(Date d);
// The date of a day and a number of seconds from its midnight; seconds beyond one day, or
// negative ones, move into the neighbouring days.
Date dateOf(int64_t day, int64_t seconds);

}  // namespace vaxor::rt::calendar
