/*
 * Checks date arithmetic on serial dates: a day count from 1899-12-30 whose fraction is the time
 * of day. The tests cover building dates with carry-over, reading their parts after rounding to
 * the second, DateAdd and DateDiff for every interval letter, FormatDateTime, parsing date text,
 * and conversion to and from Unix time. formatDate leaves out a midnight time and leaves out the
 * date on day 0. The Unix-time test installs a TimeZone guard around each block, so the process
 * zone is put back afterwards.
 */
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "host/runtime.h"
#include "tests/host/runtime_testing.h"

namespace vaxor::rt {
namespace {

using testing::errorNumber;
using testing::show;

// 2008-05-03 07:04:09, a Saturday.
const Date kSample{39571 + (7 * 3600 + 4 * 60 + 9) / 86400.0};

// Serial 0 is 1899-12-30, so earlier days are negative; makeDate adds the time as a fraction, with
// 12:00 as .5.
TEST(RuntimeDates, SerialsCountFrom18991230) {
  EXPECT_EQ(DateSerial(1899, 12, 30).serial, 0);
  EXPECT_EQ(DateSerial(2008, 5, 3).serial, 39571);
  EXPECT_EQ(DateSerial(1899, 12, 29).serial, -1);
  EXPECT_EQ(makeDate(2008, 5, 3, 7, 4, 9), kSample);
  EXPECT_EQ(makeDate(2008, 5, 3, 12), Date{39571.5});
  EXPECT_EQ(TimeSerial(6, 0, 0), Date{0.25});
}

// Parts outside their range carry into the next larger unit: month 13 is January of the next year,
// day 0 is the last day of the previous month (2008-2-29 in a leap year), and a negative time goes
// into the previous day.
TEST(RuntimeDates, OutOfRangePartsCarryOver) {
  struct Case {
    Date date;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {DateSerial(2008, 13, 1), u"2009-1-1"},
      {DateSerial(2008, 3, 0), u"2008-2-29"},
      {DateSerial(2007, 3, 0), u"2007-2-28"},
      {DateSerial(2008, 2, 30), u"2008-3-1"},
      {DateSerial(2008, 0, 1), u"2007-12-1"},
      {DateSerial(2008, -11, 1), u"2007-1-1"},
      {DateSerial(2008, 1, -1), u"2007-12-30"},
      {DateSerial(2008, 1, 366), u"2008-12-31"},
      {makeDate(2008, 5, 3, 25, 0, 0), u"2008-5-4 1:00:00"},
      {makeDate(2008, 5, 3, 0, -1, 0), u"2008-5-2 23:59:00"},
      {makeDate(2008, 5, 3, 0, 0, 86400), u"2008-5-4"},
      {TimeSerial(7, 4, 9), u"7:04:09"},
      {TimeSerial(0, 90, 0), u"1:30:00"},
      {TimeSerial(-6, 0, 0), u"1899-12-29 18:00:00"},
      {TimeSerial(24, 0, 0), u"1899-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(formatDate(c.date)), show(c.expected));

  // The range runs from year 100 to 9999; anything outside, including a day count too large for
  // any valid year, raises InvalidCall.
  EXPECT_EQ(DateSerial(100, 1, 1).serial, -657434);
  EXPECT_EQ(DateSerial(9999, 12, 31).serial, 2958465);
  EXPECT_EQ(errorNumber([] { DateSerial(10000, 1, 1); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { DateSerial(99, 12, 31); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { DateSerial(2008, 1, INT32_MAX); }), err::InvalidCall);
}

// A negative serial counts whole days back but its fraction forwards: -1.25 is day -1 at 06:00,
// not 1899-12-28 at 18:00. Parts are read after rounding to the second, so 23:59:59.6 already
// belongs to the next day. Weekday counts Sunday as 1, so Saturday is 7.
TEST(RuntimeDates, PartsAfterRoundingToTheSecond) {
  struct Case {
    Date date;
    int32_t year, month, day, hour, minute, second, weekday;
  };
  const Case cases[] = {
      {kSample, 2008, 5, 3, 7, 4, 9, 7},
      {Date{39572}, 2008, 5, 4, 0, 0, 0, 1},
      {Date{39571 + 86399.6 / 86400}, 2008, 5, 4, 0, 0, 0, 1},  // 23:59:59.6
      {Date{39571 + 86399.4 / 86400}, 2008, 5, 3, 23, 59, 59, 7},
      {Date{0}, 1899, 12, 30, 0, 0, 0, 7},
      {Date{-1}, 1899, 12, 29, 0, 0, 0, 6},
      {Date{-1.25}, 1899, 12, 29, 6, 0, 0, 6},  // whole days back, the fraction forwards
      {Date{-0.5}, 1899, 12, 30, 12, 0, 0, 7},
      {Date{-657434}, 100, 1, 1, 0, 0, 0, 6},
      {Date{2958465.5}, 9999, 12, 31, 12, 0, 0, 6},
      {DateSerial(2000, 2, 29), 2000, 2, 29, 0, 0, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.serial);
    EXPECT_EQ(Year(c.date), c.year);
    EXPECT_EQ(Month(c.date), c.month);
    EXPECT_EQ(Day(c.date), c.day);
    EXPECT_EQ(Hour(c.date), c.hour);
    EXPECT_EQ(Minute(c.date), c.minute);
    EXPECT_EQ(Second(c.date), c.second);
    EXPECT_EQ(Weekday(c.date), c.weekday);
  }
  // DatePart also rounds to the second first, so 23:59:59.6 gives the next day, and -1.25 gives
  // day -1.
  EXPECT_EQ(DatePart(kSample), Date{39571});
  EXPECT_EQ(DatePart(Date{-1.25}), Date{-1});
  EXPECT_EQ(DatePart(Date{39571 + 86399.6 / 86400}), Date{39572});
}

// Adding months keeps the day when it can and otherwise clamps it to the last day of the month:
// January 31 plus one month is 2008-2-29 but 2007-2-28. "q" adds three months. "d", "y" and "w"
// each add days, "ww" adds weeks, and interval letters ignore case. A fractional number is rounded
// half to even, so 1.5 and 2.5 both add two days.
TEST(RuntimeDates, DateAdd) {
  struct Case {
    std::u16string_view interval;
    double number;
    Date date;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {u"m", 1, DateSerial(2008, 1, 31), u"2008-2-29"},
      {u"m", 1, DateSerial(2007, 1, 31), u"2007-2-28"},
      {u"m", -2, makeDate(2008, 3, 31, 7, 4, 9), u"2008-1-31 7:04:09"},
      {u"m", 12, DateSerial(2008, 5, 3), u"2009-5-3"},
      {u"M", -13, DateSerial(2008, 5, 3), u"2007-4-3"},
      {u"yyyy", 1, DateSerial(2008, 2, 29), u"2009-2-28"},
      {u"YYYY", -8, DateSerial(2008, 5, 3), u"2000-5-3"},
      {u"q", 1, DateSerial(2008, 11, 30), u"2009-2-28"},
      {u"d", 1, kSample, u"2008-5-4 7:04:09"},
      {u"d", -39572, DateSerial(2008, 5, 3), u"1899-12-29"},
      {u"d", 1.5, DateSerial(2008, 5, 3), u"2008-5-5"},  // numbers round half to even
      {u"d", 2.5, DateSerial(2008, 5, 3), u"2008-5-5"},
      {u"y", 1, DateSerial(2008, 12, 31), u"2009-1-1"},
      {u"w", 1, DateSerial(2008, 5, 3), u"2008-5-4"},
      {u"ww", 1, DateSerial(2008, 5, 3), u"2008-5-10"},
      {u"h", 17, kSample, u"2008-5-4 0:04:09"},
      {u"n", -5, kSample, u"2008-5-3 6:59:09"},
      {u"s", 51, kSample, u"2008-5-3 7:05:00"},
      {u"h", 6, Date{-1.25}, u"1899-12-29 12:00:00"},
      {u"h", 18, Date{-1.25}, u"0:00:00"},  // day 0 prints as a pure time
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(formatDate(DateAdd(c.interval, c.number, c.date))), show(c.expected))
        << show(c.interval) << " " << c.number;
  }
  // The result matches makeDate exactly, not only in its printed form.
  EXPECT_EQ(DateAdd(u"d", 1, kSample), makeDate(2008, 5, 4, 7, 4, 9));
  EXPECT_EQ(errorNumber([] { DateAdd(u"x", 1, kSample); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { DateAdd(u"", 1, kSample); }), err::InvalidCall);
  // An out-of-range result raises InvalidCall: year 2008 plus 8000 passes 9999, and 1e300 seconds
  // or months cannot be represented.
  EXPECT_EQ(errorNumber([] { DateAdd(u"yyyy", 8000, kSample); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { DateAdd(u"s", 1e300, kSample); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { DateAdd(u"m", 1e300, kSample); }), err::InvalidCall);
}

// DateDiff counts the boundaries crossed, not the time elapsed: 23:00 to 01:00 the next day is one
// day, and 10:59:59 to 11:00 is one hour. The seconds case shows that 0.6 s rounds up to 1. "ww"
// counts Sundays crossed: Saturday to Sunday is 1, and Sunday to the following Saturday is 0. "w"
// counts whole seven-day spans: 13 days gives 1, 14 gives 2, and 13 days backwards gives -1.
TEST(RuntimeDates, DateDiffCountsBoundaries) {
  struct Case {
    std::u16string_view interval;
    Date from, to;
    int64_t expected;
  };
  const Case cases[] = {
      {u"d", makeDate(2008, 5, 3, 23), makeDate(2008, 5, 4, 1), 1},
      {u"d", makeDate(2008, 5, 4, 1), makeDate(2008, 5, 3, 23), -1},
      {u"d", makeDate(2008, 5, 3, 1), makeDate(2008, 5, 3, 23), 0},
      {u"D", Date{-1.25}, Date{0.5}, 1},
      {u"y", DateSerial(2008, 1, 1), DateSerial(2009, 1, 1), 366},
      {u"yyyy", DateSerial(2008, 12, 31), DateSerial(2009, 1, 1), 1},
      {u"yyyy", DateSerial(2008, 1, 1), DateSerial(2008, 12, 31), 0},
      {u"q", DateSerial(2008, 3, 31), DateSerial(2008, 4, 1), 1},
      {u"q", DateSerial(2009, 1, 1), DateSerial(2008, 12, 31), -1},
      {u"m", DateSerial(2008, 1, 31), DateSerial(2008, 2, 1), 1},
      {u"m", DateSerial(2007, 5, 3), DateSerial(2008, 5, 2), 12},
      {u"h", makeDate(2008, 5, 3, 10, 59, 59), makeDate(2008, 5, 3, 11), 1},
      {u"h", Date{-1.25}, Date{0}, 18},
      {u"n", makeDate(2008, 5, 3, 10, 59, 59), makeDate(2008, 5, 3, 11), 1},
      {u"n", makeDate(2008, 5, 3, 11), makeDate(2008, 5, 3, 11, 0, 59), 0},
      {u"s", kSample, DateAdd(u"d", 1, kSample), 86400},
      {u"s", Date{39571}, Date{39571 + 0.6 / 86400}, 1},
      {u"ww", DateSerial(2008, 5, 3), DateSerial(2008, 5, 4), 1},   // Saturday to Sunday
      {u"ww", DateSerial(2008, 5, 4), DateSerial(2008, 5, 10), 0},  // Sunday to Saturday
      {u"ww", DateSerial(2008, 5, 4), DateSerial(2008, 5, 11), 1},
      {u"ww", DateSerial(2008, 5, 11), DateSerial(2008, 5, 3), -2},
      {u"w", DateSerial(2008, 5, 3), DateSerial(2008, 5, 16), 1},
      {u"w", DateSerial(2008, 5, 3), DateSerial(2008, 5, 17), 2},
      {u"w", DateSerial(2008, 5, 16), DateSerial(2008, 5, 3), -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateDiff(c.interval, c.from, c.to), c.expected)
        << show(c.interval) << " " << show(formatDate(c.from)) << " " << show(formatDate(c.to));
  }
  // "hh" is not an interval letter and raises InvalidCall.
  EXPECT_EQ(errorNumber([] { DateDiff(u"hh", kSample, kSample); }), err::InvalidCall);
}

// Format 0 leaves out a zero part as formatDate does, 1 writes the long date with 年月日, 2 gives the
// date alone even on day 0, 3 gives the time alone, and 4 gives a zero-padded 24-hour hh:mm. The
// year pads to four digits (0100). Formats outside 0 to 4 raise InvalidCall.
TEST(RuntimeDates, FormatDateTime) {
  struct Case {
    Date date;
    int32_t format;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {kSample, 0, u"2008-5-3 7:04:09"},
      {kSample, 1, u"2008年5月3日"},
      {kSample, 2, u"2008-5-3"},
      {kSample, 3, u"7:04:09"},
      {kSample, 4, u"07:04"},
      {makeDate(2008, 12, 25, 19, 30, 5), 4, u"19:30"},
      {makeDate(2008, 12, 25, 19, 30, 5), 3, u"19:30:05"},
      {Date{39571}, 0, u"2008-5-3"},
      {Date{39571}, 3, u"0:00:00"},
      {Date{0.25}, 0, u"6:00:00"},
      {Date{0.25}, 2, u"1899-12-30"},
      {Date{-657434}, 2, u"0100-1-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(FormatDateTime(c.date, c.format)), show(c.expected)) << c.format;
  }
  EXPECT_EQ(FormatDateTime(kSample), u"2008-5-3 7:04:09");
  EXPECT_EQ(errorNumber([] { FormatDateTime(kSample, 5); }), err::InvalidCall);
  EXPECT_EQ(errorNumber([] { FormatDateTime(kSample, -1); }), err::InvalidCall);
}

// Accepted forms are year-month-day joined by - or / (the same separator throughout) or by 年月日,
// optionally followed by h:mm or h:mm:ss with AM/PM or a 上午/下午 prefix. "12:30 AM" is 0:30.
// Rejected: a day the month does not have, a two-digit year, bare numbers, 24:00, 13:00 PM, and a
// time run into the day without a separator; 日 itself ends the date, so no space is needed after
// it.
TEST(RuntimeDates, DateTexts) {
  struct Case {
    std::u16string_view text;
    std::optional<Date> expected;
  };
  const std::optional<Date> none;
  const Case cases[] = {
      {u"2008-5-3", Date{39571}},
      {u"2008-05-03", Date{39571}},
      {u"2008/5/3", Date{39571}},
      {u" 2008-5-3 ", Date{39571}},
      {u"2008年5月3日", Date{39571}},
      {u"2008-5-3 7:04:09", kSample},
      {u"2008-05-03 07:04:09", kSample},
      {u"2008/5/3  7:04:09", kSample},
      {u"2008年5月3日 7:04:09", kSample},
      {u"2008年5月3日7:04:09", kSample},
      {u"2008-05-03 07:04", makeDate(2008, 5, 3, 7, 4)},
      {u"7:04:09", TimeSerial(7, 4, 9)},
      {u"2008-5-3 7:04:09 PM", makeDate(2008, 5, 3, 19, 4, 9)},
      {u"2008-5-3 7:04:09pm", makeDate(2008, 5, 3, 19, 4, 9)},
      {u"12:30 AM", TimeSerial(0, 30, 0)},
      {u"12:30 PM", TimeSerial(12, 30, 0)},
      {u"下午 7:04", TimeSerial(19, 4, 0)},
      {u"2008-5-3 上午11:00", makeDate(2008, 5, 3, 11)},
      {u"2008-2-29", DateSerial(2008, 2, 29)},
      {u"23:59:59", TimeSerial(23, 59, 59)},
      {u"2008-13-1", none},
      {u"2008-2-30", none},
      {u"2007-2-29", none},
      {u"2008-0-1", none},
      {u"2008-5-0", none},
      {u"2008-5/3", none},
      {u"2008-5-37:04", none},
      {u"2008-5", none},
      {u"08-5-3", none},
      {u"24:00", none},
      {u"7:60", none},
      {u"7:04:60", none},
      {u"13:00 PM", none},
      {u"7", none},
      {u"2008-5-3 7", none},
      {u"2008-5-3 x", none},
      {u"", none},
      {u"39571", none},
      {u"2008-5-3 7:04:09 AMX", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseDate(c.text), c.expected) << show(c.text);
    EXPECT_EQ(IsDate(Variant(c.text)), c.expected.has_value()) << show(c.text);
  }
  // IsDate is true for a Date value or valid date text, but not for a number, Empty or Null.
  EXPECT_TRUE(IsDate(Variant(kSample)));
  EXPECT_FALSE(IsDate(Variant(39571)));
  EXPECT_FALSE(IsDate(Variant()));
  EXPECT_FALSE(IsDate(Variant(Null{})));
}

// Sets the process's time zone for one test and puts the previous one back.
class TimeZone {
 public:
  // The old TZ is saved before it is overwritten; tzset makes the C library read the new zone.
  explicit TimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Restores the saved zone, or removes TZ if there was none, and calls tzset again so later tests
  // run in the previous zone.
  ~TimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Copying is deleted because every copy would restore the zone again when destroyed.
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  // Empty when TZ was unset, so the destructor unsets TZ instead of setting it to an empty value.
  std::optional<std::string> previous_;
};

// In POSIX TZ syntax "CST-8" is eight hours east of UTC, so Unix time 0 reads as 08:00 local, and
// local midnight of 1970-1-1 is eight hours before it.
TEST(RuntimeDates, UnixTimeInTheLocalZone) {
  {
    TimeZone beijing("CST-8");
    EXPECT_EQ(formatDate(fromUnixTime(0)), u"1970-1-1 8:00:00");
    EXPECT_EQ(fromUnixTime(1209769449), kSample);  // 2008-05-02 23:04:09 UTC
    EXPECT_EQ(toUnixTime(kSample), 1209769449);
    EXPECT_EQ(toUnixTime(DateSerial(1970, 1, 1)), -8 * 3600);
  }
  {
    TimeZone utc("UTC0");
    EXPECT_EQ(toUnixTime(DateSerial(1970, 1, 1)), 0);
    EXPECT_EQ(fromUnixTime(86400 * 365), DateSerial(1971, 1, 1));
    // Converting to a serial and back gives the same Unix time, for negative values as well as for
    // large ones.
    for (int64_t t : {int64_t{-2209161600}, int64_t{0}, int64_t{1209769449}, int64_t{4102444799}}) {
      EXPECT_EQ(toUnixTime(fromUnixTime(t)), t) << t;
    }
  }
}

}  // namespace
}  // namespace vaxor::rt
