// Building dates, reading their parts and date arithmetic. Parts are read after rounding to
// the nearest second; arithmetic works on whole days and seconds, so the results are the same
// serials that DateSerial and TimeSerial give.

#include <time.h>

#include <algorithm>
#include <cmath>

#include "host/runtime.h"
#include "host/runtime/calendar.h"
#include "host/runtime/rounding.h"
#include "host/runtime/text_compare.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

using calendar::floorDiv;
using calendar::Moment;

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

[[noreturn]] void invalid() {
  throw ScriptError(err::InvalidCall);
}

// Each name must match as a whole under text comparison, so "w" and "ww" do not shadow each other;
// an unknown name raises InvalidCall.
Interval intervalOf(std::u16string_view name) {
  struct Named {
    std::u16string_view name;
    Interval interval;
  };
  static constexpr Named kIntervals[] = {{u"yyyy", Interval::Year}, {u"q", Interval::Quarter},
                                         {u"m", Interval::Month},   {u"y", Interval::DayOfYear},
                                         {u"d", Interval::Day},     {u"w", Interval::Weekday},
                                         {u"ww", Interval::Week},   {u"h", Interval::Hour},
                                         {u"n", Interval::Minute},  {u"s", Interval::Second}};
  for (const auto& [known, interval] : kIntervals) {
    if (compareText(name, known, true) == 0) return interval;
  }
  invalid();
}

// Built dates outside 100-01-01..9999-12-31 raise InvalidCall here, not Overflow.
Date checkedDate(Date d) {
  if (!calendar::inRange(d.serial)) invalid();
  return d;
}

// A whole count from a double, refusing amounts that could not land inside the runtime's dates.
int64_t wholeAmount(double amount, double limit) {
  // The negated test also refuses NaN, and the limit keeps the later sums of days and seconds far
  // from int64 overflow. The cast truncates towards zero.
  if (!(std::fabs(amount) <= limit)) invalid();
  return static_cast<int64_t>(amount);
}

// This is the count of days from the first valid date to one past the last, the widest shift that
// can still land in range.
constexpr double kDaySpan = calendar::kEndSerial - calendar::kFirstSerial;

Date addMonths(Date d, double months) {
  const Moment m = calendar::momentOf(d);
  const calendar::CivilDate date = calendar::civilFromDays(m.day);
  // Months are counted on one line: 2008-01-31 plus one month is index 2008 * 12 + 1, which
  // floorDiv splits back into February 2008.
  const int64_t total = date.year * 12 + (date.month - 1) + wholeAmount(months, 12 * 10000.0);
  const int64_t year = floorDiv(total, 12);
  const auto month = static_cast<int32_t>(total - year * 12 + 1);
  // The year is checked before daysInMonth and daysFromCivil are reached.
  if (year < 100 || year > 9999) invalid();
  // The day is kept where the new month has it, else the month's last day.
  const int32_t day = std::min(date.day, calendar::daysInMonth(year, month));
  // The time of day carries over, rounded to the second by momentOf.
  return checkedDate(calendar::dateOf(calendar::daysFromCivil(year, month, day), m.second));
}

Date addSeconds(Date d, double seconds) {
  const Moment m = calendar::momentOf(d);
  const int64_t amount = wholeAmount(seconds, kDaySpan * calendar::kSecondsPerDay);
  // dateOf moves seconds beyond the day, or before it, into the neighbouring days.
  return checkedDate(calendar::dateOf(m.day, m.second + amount));
}

}  // namespace

Date makeDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
              int32_t second) {
  // Months, days and times outside their ranges carry into the next larger unit, in both
  // directions: month 13 is January of the next year, day 0 the last day of the month before.
  const int64_t months = int64_t{year} * 12 + (month - 1);
  const int64_t wholeYear = floorDiv(months, 12);
  const auto wholeMonth = static_cast<int32_t>(months - wholeYear * 12 + 1);
  // The day is added as an offset from the 1st, so day 0 or a negative day reaches back into
  // earlier months.
  const int64_t days = calendar::daysFromCivil(wholeYear, wholeMonth, 1) + (int64_t{day} - 1);
  // Hours, minutes and seconds need no range either, because dateOf carries them into whole days.
  const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  return checkedDate(calendar::dateOf(days, seconds));
}

Date DateSerial(int32_t year, int32_t month, int32_t day) {
  return makeDate(year, month, day);
}

Date TimeSerial(int32_t hour, int32_t minute, int32_t second) {
  // Times sit on day 0, so TimeSerial(-1, 0, 0) becomes day -1 at 23:00, the serial -1 - 23/24.
  return makeDate(1899, 12, 30, hour, minute, second);
}

Date DatePart(Date d) {
  // The time is rounded before it is dropped, so 23:59:59.6 gives the next day.
  return calendar::dateOf(calendar::momentOf(d).day, 0);
}

int32_t Year(Date d) {
  return static_cast<int32_t>(calendar::civilFromDays(calendar::momentOf(d).day).year);
}
int32_t Month(Date d) {
  return calendar::civilFromDays(calendar::momentOf(d).day).month;
}
int32_t Day(Date d) {
  return calendar::civilFromDays(calendar::momentOf(d).day).day;
}
int32_t Hour(Date d) {
  return calendar::momentOf(d).hour();
}
int32_t Minute(Date d) {
  return calendar::momentOf(d).minute();
}
int32_t Second(Date d) {
  return calendar::momentOf(d).secondOfMinute();
}

int32_t Weekday(Date d) {
  // Day 1, 1899-12-31, was a Sunday.
  const int64_t day = calendar::momentOf(d).day;
  // Sunday is 1 and Saturday 7. Day 0, 1899-12-30, gives floorDiv(-1, 7) = -1, so -1 + 7 + 1 = 7,
  // a Saturday.
  return static_cast<int32_t>(day - 1 - floorDiv(day - 1, 7) * 7) + 1;
}

Date DateAdd(std::u16string_view interval, double number, Date d) {
  const Interval unit = intervalOf(interval);
  // The amount is rounded half to even first, so DateAdd("d", 2.5, d) adds two days. "y", "d" and
  // "w" all add days.
  const double n = roundHalfEven(number);
  switch (unit) {
    case Interval::Year:
      return addMonths(d, n * 12);
    case Interval::Quarter:
      return addMonths(d, n * 3);
    case Interval::Month:
      return addMonths(d, n);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
      return addSeconds(d, n * calendar::kSecondsPerDay);
    case Interval::Week:
      return addSeconds(d, n * 7 * calendar::kSecondsPerDay);
    case Interval::Hour:
      return addSeconds(d, n * 3600);
    case Interval::Minute:
      return addSeconds(d, n * 60);
    case Interval::Second:
      return addSeconds(d, n);
  }
  invalid();
}

int64_t DateDiff(std::u16string_view interval, Date d1, Date d2) {
  const Interval unit = intervalOf(interval);
  const Moment a = calendar::momentOf(d1), b = calendar::momentOf(d2);
  const calendar::CivilDate x = calendar::civilFromDays(a.day), y = calendar::civilFromDays(b.day);
  switch (unit) {
    case Interval::Year:
      // These count boundaries crossed, not time elapsed: from 2008-12-31 to 2009-01-01 is one
      // year, and a d2 before d1 gives a negative count.
      return y.year - x.year;
    case Interval::Quarter:
      return (y.year * 4 + (y.month - 1) / 3) - (x.year * 4 + (x.month - 1) / 3);
    case Interval::Month:
      return (y.year * 12 + y.month) - (x.year * 12 + x.month);
    case Interval::DayOfYear:
    case Interval::Day:
      return b.day - a.day;
    case Interval::Weekday:
      return (b.day - a.day) / 7;  // whole weeks, towards zero
    case Interval::Week:
      // floorDiv(day - 1, 7) numbers weeks that start on Sunday, day 1, so the difference counts
      // the Sundays passed.
      return floorDiv(b.day - 1, 7) - floorDiv(a.day - 1, 7);  // Sundays
    case Interval::Hour:
      // Flooring the absolute seconds counts the hour marks crossed, and stays right for days
      // before 1899-12-30.
      return floorDiv(b.totalSeconds(), 3600) - floorDiv(a.totalSeconds(), 3600);
    case Interval::Minute:
      return floorDiv(b.totalSeconds(), 60) - floorDiv(a.totalSeconds(), 60);
    case Interval::Second:
      return b.totalSeconds() - a.totalSeconds();
  }
  invalid();
}

Date fromUnixTime(int64_t secondsSinceEpoch) {
  const auto time = static_cast<time_t>(secondsSinceEpoch);
  tm local{};
  // The time is converted to the process's local wall-clock time; tm_year counts from 1900 and
  // tm_mon from 0.
  if (localtime_r(&time, &local) == nullptr) invalid();
  const int64_t day =
      calendar::daysFromCivil(local.tm_year + int64_t{1900}, local.tm_mon + 1, local.tm_mday);
  return checkedDate(
      calendar::dateOf(day, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec));
}

int64_t toUnixTime(Date d) {
  const Moment m = calendar::momentOf(d);
  const calendar::CivilDate date = calendar::civilFromDays(m.day);
  tm local{};
  // The local wall-clock fields are rebuilt from the rounded moment for mktime, whose result is
  // seconds since the epoch.
  local.tm_year = static_cast<int>(date.year - 1900);
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = m.hour();
  local.tm_min = m.minute();
  local.tm_sec = m.secondOfMinute();
  local.tm_isdst = -1;  // let the zone's rules decide, as a wall-clock time
  return mktime(&local);
}

}  // namespace vaxor::rt
