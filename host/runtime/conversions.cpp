// Conversions between the kinds of values, with the runtime's errors: 13 for a value that has
// no meaning as the target kind, 6 for one out of its range, 94 for Null.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "host/runtime.h"
#include "host/runtime/calendar.h"
#include "host/runtime/rounding.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

// It is marked noreturn so the switches below may leave a case by calling it.
[[noreturn]] void fail(int32_t number) {
  throw ScriptError(number);
}

// The number a value stands for in arithmetic; texts must read as numbers.
double numberOf(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      fail(err::InvalidUseOfNull);
    case VarType::Boolean:
      return v.boolean() ? -1 : 0;
    case VarType::Integer:
      return v.integer();
    case VarType::Double:
      return v.dbl();
    case VarType::Date:
      return v.date().serial;
    case VarType::String:
      if (auto n = parseNumber(v.str())) return *n;
      fail(err::TypeMismatch);
    case VarType::Object:
    case VarType::Array:
      break;
  }
  fail(err::TypeMismatch);
}

// Integer values skip rounding and are only range-checked. Anything else goes through numberOf, so
// Null gives 94 and an unreadable text 13, and is then rounded half to even: CInt(2.5) is 2, and
// CInt(32767.5) rounds to 32768 and gives 6.
int32_t wholeNumberOf(const Variant& v, int32_t lowest, int32_t highest) {
  if (v.type() == VarType::Integer) {
    if (v.integer() < lowest || v.integer() > highest) fail(err::Overflow);
    return v.integer();
  }
  const double rounded = roundHalfEven(numberOf(v));
  // The negated test also refuses a NaN.
  if (!(rounded >= lowest && rounded <= highest)) fail(err::Overflow);
  return static_cast<int32_t>(rounded);
}

// word must already be lower case; only ASCII letters fold, so any other character must match
// exactly.
bool equalsIgnoringAsciiCase(std::u16string_view s, std::u16string_view word) {
  if (s.size() != word.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

std::u16string integerText(int32_t n) {
  // Twelve chars hold the longest value, -2147483648, which takes eleven.
  char buffer[12];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  return std::u16string(buffer, end);
}

}  // namespace

std::u16string CStr(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return {};
    case VarType::Null:
      fail(err::InvalidUseOfNull);
    case VarType::Boolean:
      return v.boolean() ? u"True" : u"False";
    case VarType::Integer:
      return integerText(v.integer());
    case VarType::Double:
      return formatNumber(v.dbl());
    case VarType::Date:
      return formatDate(v.date());
    case VarType::String:
      return v.str();
    case VarType::Object:
    case VarType::Array:
      break;
  }
  fail(err::TypeMismatch);
}

std::u16string text(const Variant& v) {
  // Null reads as an empty text here, unlike in CStr; concat relies on this when joining Null with
  // text.
  return v.isNull() ? std::u16string() : CStr(v);
}

int32_t CLng(const Variant& v) {
  return wholeNumberOf(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t CInt(const Variant& v) {
  return wholeNumberOf(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

double CDbl(const Variant& v) {
  return numberOf(v);
}

bool CBool(const Variant& v) {
  // Only the words True and False, in any ASCII case, are read specially. Other texts must read as
  // numbers, so "0" is False and "abc" raises 13.
  if (v.isString()) {
    if (equalsIgnoringAsciiCase(v.str(), u"true")) return true;
    if (equalsIgnoringAsciiCase(v.str(), u"false")) return false;
  }
  return numberOf(v) != 0;
}

Date CDate(const Variant& v) {
  switch (v.type()) {
    case VarType::Date:
      return v.date();
    case VarType::String:
      if (auto d = parseDate(v.str())) return *d;
      fail(err::TypeMismatch);
    default: {
      // Numbers, Booleans and Empty become serials directly, Empty giving 1899-12-30; Null fails
      // with 94 inside numberOf.
      const double serial = numberOf(v);
      if (!calendar::inRange(serial)) fail(err::Overflow);
      return Date{serial};
    }
  }
}

bool IsNumeric(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Double:
      return true;
    // Empty counts as numeric but a Date does not; a text counts when parseNumber accepts it,
    // "&HFF" included.
    case VarType::String:
      return parseNumber(v.str()).has_value();
    default:
      return false;
  }
}

bool IsDate(const Variant& v) {
  if (v.type() == VarType::Date) return true;
  // A number is never a date here; only a Date value or a text that parseDate reads counts.
  return v.isString() && parseDate(v.str()).has_value();
}

}  // namespace vaxor::rt
