#pragma once
// The built-in functions of the legacy scripting runtime that the system's behaviour relies on,
// with their exact semantics: 1-based positions, banker's rounding, Empty equal to both 0 and "",
// Null propagation and the runtime's error numbers. Use these everywhere; never re-implement one.
//
// Dates and their texts follow the conventions of a server set up for simplified Chinese: CStr of
// a date gives "2008-5-3 7:04:09" (no time part at midnight, no date part for a pure time).

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

namespace vaxor::rt {

// ---- Conversions. Failures: 13 Type mismatch, 6 Overflow, 94 Invalid use of Null.

std::u16string CStr(const Variant& v);  // Empty -> "", Null -> 94
int32_t CLng(const Variant& v);         // banker's rounding; Empty -> 0, "" -> 13
int32_t CInt(const Variant& v);         // as CLng, range of a 16-bit integer
double CDbl(const Variant& v);
bool CBool(const Variant& v);  // numbers: non-zero; texts "True"/"False" or numeric
Date CDate(const Variant& v);  // dates, numbers (serials) and date texts

// The text of a value where Null and Empty read as "", as the idiom `v & ""` gives.
std::u16string text(const Variant& v);
// Number texts as the runtime prints them: up to 15 significant digits, "1E+20", "1E-05".
std::u16string formatNumber(double d);
// Date texts as CStr prints them.
std::u16string formatDate(Date d);

// What IsNumeric and CDbl accept in a text: optional blanks, sign, digits, one decimal point,
// an exponent, "&H" hexadecimal and "&O" octal (32 bits, "&HFFFFFFFF" is -1). nullopt when the
// text is not a number or too large for a Double.
std::optional<double> parseNumber(std::u16string_view s);
// Date texts: "2008-5-3", "2008/05/03", "2008-5-3 7:04:09", "7:04:09", "2008年5月3日", ...
std::optional<Date> parseDate(std::u16string_view s);

bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
inline bool IsNull(const Variant& v) {
  return v.isNull();
}
inline bool IsEmpty(const Variant& v) {
  return v.isEmpty();
}

// ---- Comparison and concatenation.

// The runtime's comparison of two values: -1, 0 or 1; nullopt when either is Null. Numbers
// compare as numbers, texts as texts (binary, or ignoring case when `textCompare`), a number is
// less than a text, Empty is 0 against a number and "" against a text.
std::optional<int> compare(const Variant& a, const Variant& b, bool textCompare = false);
// a = b, with Null giving false.
bool equals(const Variant& a, const Variant& b);
// a & b: Null & Null is Null, otherwise Null and Empty read as "".
Variant concat(const Variant& a, const Variant& b);

// ---- Text functions. Positions and lengths count UTF-16 code units, from 1.
// Negative lengths and positions below 1 are ScriptError 5.

int32_t Len(std::u16string_view s);
std::u16string Left(std::u16string_view s, int32_t length);
std::u16string Right(std::u16string_view s, int32_t length);
std::u16string Mid(std::u16string_view s, int32_t start);
std::u16string Mid(std::u16string_view s, int32_t start, int32_t length);
// Position of `find` at or after `start`, or 0. An empty `find` gives `start` while `start` is
// at most Len(s) + 1, else 0.
int32_t InStr(std::u16string_view s, std::u16string_view find);
int32_t InStr(int32_t start, std::u16string_view s, std::u16string_view find,
              bool textCompare = false);
// Last position of `find` lying wholly within the first `start` characters (-1: the whole
// text), or 0. An empty `find` gives `start`; a `start` past the end gives 0.
int32_t InStrRev(std::u16string_view s, std::u16string_view find, int32_t start = -1,
                 bool textCompare = false);
// One pass from `start` (the text before it is dropped, as the runtime does), at most `count`
// replacements (-1: all). Replacements are never searched again.
std::u16string Replace(std::u16string_view s, std::u16string_view find, std::u16string_view with,
                       int32_t start = 1, int32_t count = -1, bool textCompare = false);
// "" gives no elements; an empty delimiter gives the whole text as one element.
std::vector<std::u16string> Split(std::u16string_view s, std::u16string_view delimiter = u" ",
                                  int32_t count = -1, bool textCompare = false);
std::u16string Join(std::span<const std::u16string> parts, std::u16string_view delimiter = u" ");
// Blanks (U+0020) only; tabs and line breaks stay.
std::u16string Trim(std::u16string_view s);
std::u16string LTrim(std::u16string_view s);
std::u16string RTrim(std::u16string_view s);
std::u16string LCase(std::u16string_view s);
std::u16string UCase(std::u16string_view s);
std::u16string Space(int32_t n);
// Character codes: Chr/Asc use code page 936 (Chr(&HB0A1) is "啊"), ChrW/AscW UTF-16 units.
std::u16string Chr(int32_t code);
int32_t Asc(std::u16string_view s);
std::u16string ChrW(int32_t code);
int32_t AscW(std::u16string_view s);  // signed 16-bit like Asc: AscW(ChrW(&HFFFF)) is -1
std::u16string Hex(int64_t n);        // 32-bit two's complement: Hex(-1) is "FFFFFFFF"; beyond -> 6

// Variant forms with the runtime's Null propagation (Null in, Null out) and conversions of
// non-text arguments, for page-facing code. They take exactly a Variant (a template, so that a
// std::u16string argument picks the text form above instead of being ambiguous). Replace is the
// exception the runtime made: a Null argument is error 94 there, hence the familiar
// `Replace(field & "", ...)`.
namespace variant_forms {
Variant Len(const Variant& v);
Variant Left(const Variant& v, int32_t length);
Variant Right(const Variant& v, int32_t length);
Variant Mid(const Variant& v, int32_t start);
Variant Mid(const Variant& v, int32_t start, int32_t length);
Variant Trim(const Variant& v);
Variant LCase(const Variant& v);
Variant UCase(const Variant& v);
Variant Replace(const Variant& s, const Variant& find, const Variant& with);
}  // namespace variant_forms

template <std::same_as<Variant> V>
Variant Len(const V& v) { return variant_forms::Len(v); }
template <std::same_as<Variant> V>
Variant Left(const V& v, int32_t length) { return variant_forms::Left(v, length); }
template <std::same_as<Variant> V>
Variant Right(const V& v, int32_t length) { return variant_forms::Right(v, length); }
template <std::same_as<Variant> V>
Variant Mid(const V& v, int32_t start) { return variant_forms::Mid(v, start); }
template <std::same_as<Variant> V>
Variant Mid(const V& v, int32_t start, int32_t length) {
  return variant_forms::Mid(v, start, length);
}
template <std::same_as<Variant> V>
Variant Trim(const V& v) { return variant_forms::Trim(v); }
template <std::same_as<Variant> V>
Variant LCase(const V& v) { return variant_forms::LCase(v); }
template <std::same_as<Variant> V>
Variant UCase(const V& v) { return variant_forms::UCase(v); }
template <std::same_as<Variant> V>
Variant Replace(const V& s, const V& find, const V& with) {
  return variant_forms::Replace(s, find, with);
}

// ---- Dates. All in local time; the current time comes from the page's clock, never from here.

Date DateSerial(int32_t year, int32_t month, int32_t day);
Date TimeSerial(int32_t hour, int32_t minute, int32_t second);
Date makeDate(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
              int32_t second = 0);
// The date part only (DateValue).
Date DatePart(Date d);
int32_t Year(Date d);
int32_t Month(Date d);
int32_t Day(Date d);
int32_t Hour(Date d);
int32_t Minute(Date d);
int32_t Second(Date d);
int32_t Weekday(Date d);  // 1 = Sunday
// Intervals: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (case ignored); else error 5.
Date DateAdd(std::u16string_view interval, double number, Date d);
// Counts boundaries crossed from d1 to d2 (DateDiff("d", ...) counts midnights).
int64_t DateDiff(std::u16string_view interval, Date d1, Date d2);
// 0 general, 1 long date ("2008年5月3日"), 2 short date, 3 long time, 4 short time ("07:04").
std::u16string FormatDateTime(Date d, int32_t format = 0);
// Conversion to and from the time on this machine's clock.
Date fromUnixTime(int64_t secondsSinceEpoch);  // local time
int64_t toUnixTime(Date d);

}  // namespace vaxor::rt
