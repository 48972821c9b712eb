// Date texts as a server set up for simplified Chinese writes and reads them: short date
// "2008-5-3", long date "2008年5月3日", long time "7:04:09", short time "07:04".

#include <charconv>
#include <optional>

#include "host/runtime.h"
#include "host/runtime/calendar.h"
#include "host/runtime/text_compare.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

using calendar::Moment;

// Pads with leading zeros up to minDigits: year 100 prints as 0100 and minute 4 as 04.
void appendNumber(std::u16string& out, int64_t n, int minDigits) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  for (auto written = end - buffer; written < minDigits; ++written) out.push_back(u'0');
  for (const char* p = buffer; p != end; ++p) out.push_back(static_cast<char16_t>(*p));
}

void appendShortDate(std::u16string& out, int64_t day) {
  const calendar::CivilDate date = calendar::civilFromDays(day);
  appendNumber(out, date.year, 4);
  out.push_back(u'-');
  appendNumber(out, date.month, 1);
  out.push_back(u'-');
  appendNumber(out, date.day, 1);
}

void appendLongTime(std::u16string& out, const Moment& m) {
  appendNumber(out, m.hour(), 1);
  out.push_back(u':');
  appendNumber(out, m.minute(), 2);
  out.push_back(u':');
  appendNumber(out, m.secondOfMinute(), 2);
}

// A forward reader over a date text.
class Reader {
 public:
  // A Reader is copied to try a parse, and the copy is kept only when the parse succeeds.
  explicit Reader(std::u16string_view s) : s_(s) {}

  bool atEnd() const { return i_ == s_.size(); }
  // Whether there was any blank.
  bool skipBlanks() {
    const std::size_t from = i_;
    while (!atEnd() && (s_[i_] == u' ' || s_[i_] == u'\t')) ++i_;
    return i_ != from;
  }
  bool take(char16_t c) {
    if (atEnd() || s_[i_] != c) return false;
    ++i_;
    return true;
  }
  bool takeWord(std::u16string_view word) {
    // The length test comes first, so substr never reaches past the end; the comparison is made
    // with the text-comparison flag set.
    if (s_.size() - i_ < word.size() || compareText(s_.substr(i_, word.size()), word, true) != 0) {
      return false;
    }
    i_ += word.size();
    return true;
  }
  // Between minDigits and maxDigits decimal digits, and no further digit after them.
  std::optional<int32_t> number(std::size_t minDigits, std::size_t maxDigits) {
    std::size_t count = 0;
    int32_t value = 0;
    while (!atEnd() && s_[i_] >= u'0' && s_[i_] <= u'9') {
      // A run longer than maxDigits fails instead of stopping, so "20081" is no year. With at most
      // four digits, value cannot overflow.
      if (++count > maxDigits) return std::nullopt;
      value = value * 10 + (s_[i_++] - u'0');
    }
    if (count < minDigits) return std::nullopt;
    return value;
  }

 private:
  std::u16string_view s_;
  std::size_t i_ = 0;
};

// "2008-5-3", "2008/05/03" or "2008年5月3日": the day number of a valid date.
std::optional<int64_t> readDate(Reader& r, bool& needsBlankAfter) {
  const auto year = r.number(4, 4);
  if (!year) return std::nullopt;
  std::optional<int32_t> month, day;
  // The form with 年, 月 and 日 needs no blank before a time; the dash and slash forms do, which
  // parseDate checks.
  if (r.take(u'年')) {
    month = r.number(1, 2);
    if (!month || !r.take(u'月')) return std::nullopt;
    day = r.number(1, 2);
    if (!day || !r.take(u'日')) return std::nullopt;
    needsBlankAfter = false;
  } else {
    char16_t separator = u'-';
    if (!r.take(separator)) {
      separator = u'/';
      // The separator found after the year must also follow the month, so "2008-5/3" fails.
      if (!r.take(separator)) return std::nullopt;
    }
    month = r.number(1, 2);
    if (!month || !r.take(separator)) return std::nullopt;
    day = r.number(1, 2);
    if (!day) return std::nullopt;
    needsBlankAfter = true;
  }
  // Month is checked before daysInMonth, which indexes a table by it. A four-digit year can still
  // be below 100 through leading zeros, as in 0099.
  if (*year < 100 || *month < 1 || *month > 12 || *day < 1 ||
      *day > calendar::daysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return calendar::daysFromCivil(*year, *month, *day);
}

enum class Meridiem { None, Morning, Afternoon };

Meridiem readMeridiem(Reader& r) {
  if (r.takeWord(u"AM") || r.takeWord(u"上午")) return Meridiem::Morning;
  if (r.takeWord(u"PM") || r.takeWord(u"下午")) return Meridiem::Afternoon;
  return Meridiem::None;
}

// "7:04", "07:04:09", "7:04:09 PM", "下午 7:04": seconds since midnight.
std::optional<int64_t> readTime(Reader& r) {
  // A meridiem may come before the time or after it, but only one is read. After a leading one, a
  // trailing one is left over and parseDate fails.
  Meridiem meridiem = readMeridiem(r);
  r.skipBlanks();
  const auto hour = r.number(1, 2);
  if (!hour || !r.take(u':')) return std::nullopt;
  const auto minute = r.number(1, 2);
  if (!minute) return std::nullopt;
  std::optional<int32_t> second = 0;
  // Seconds are optional and default to 0, but a colon after the minute must be followed by
  // digits.
  if (r.take(u':')) second = r.number(1, 2);
  if (!second) return std::nullopt;
  r.skipBlanks();
  if (meridiem == Meridiem::None) meridiem = readMeridiem(r);

  int32_t h = *hour;
  if (meridiem == Meridiem::None) {
    if (h > 23) return std::nullopt;
  } else {
    if (h > 12) return std::nullopt;
    // 12 AM is midnight and 12 PM is noon, and hours above 12 are refused with a meridiem.
    // Example: "7:04:09 PM" gives 19 * 3600 + 4 * 60 + 9 = 68649.
    if (h == 12) h = 0;
    if (meridiem == Meridiem::Afternoon) h += 12;
  }
  if (*minute > 59 || *second > 59) return std::nullopt;
  return int64_t{h} * 3600 + *minute * 60 + *second;
}

}  // namespace

std::u16string formatDate(Date d) {
  const Moment m = calendar::momentOf(d);
  std::u16string out;
  out.reserve(20);
  // Day 0 holds pure times, which print without a date; midnight prints without a time.
  if (m.day != 0) appendShortDate(out, m.day);
  if (m.day == 0 || m.second != 0) {
    if (!out.empty()) out.push_back(u' ');
    appendLongTime(out, m);
  }
  return out;
}

std::optional<Date> parseDate(std::u16string_view s) {
  Reader r(s);
  r.skipBlanks();
  int64_t day = 0;
  // The date is tried on a copy, so a failed date leaves r at the start for a time-only text,
  // which then lands on day 0.
  Reader afterDate = r;
  bool needsBlank = false;
  if (auto date = readDate(afterDate, needsBlank)) {
    day = *date;
    r = afterDate;
    const bool blank = r.skipBlanks();
    // A date alone is that day at midnight; trailing blanks are allowed.
    if (r.atEnd()) return calendar::dateOf(day, 0);
    // "2008-5-3下午7:04" fails here, while "2008年5月3日下午7:04" goes on to read the time.
    if (needsBlank && !blank) return std::nullopt;
  }
  const auto seconds = readTime(r);
  r.skipBlanks();
  if (!seconds || !r.atEnd()) return std::nullopt;
  return calendar::dateOf(day, *seconds);
}

std::u16string FormatDateTime(Date d, int32_t format) {
  const Moment m = calendar::momentOf(d);
  std::u16string out;
  out.reserve(20);
  switch (format) {
    case 0:
      // Format 0 is formatDate's general form; 1 and 2 print only the date, 3 and 4 only the time,
      // and any other number raises InvalidCall.
      return formatDate(d);
    case 1: {
      const calendar::CivilDate date = calendar::civilFromDays(m.day);
      appendNumber(out, date.year, 4);
      out.push_back(u'年');
      appendNumber(out, date.month, 1);
      out.push_back(u'月');
      appendNumber(out, date.day, 1);
      out.push_back(u'日');
      return out;
    }
    case 2:
      appendShortDate(out, m.day);
      return out;
    case 3:
      appendLongTime(out, m);
      return out;
    case 4:
      // Short time pads the hour to two digits, as in 07:04, unlike the long time's 7:04:09.
      appendNumber(out, m.hour(), 2);
      out.push_back(u':');
      appendNumber(out, m.minute(), 2);
      return out;
    default:
      throw ScriptError(err::InvalidCall);
  }
}

}  // namespace vaxor::rt
