// Cutting, trimming and case of text, and the Variant forms that page-facing code calls with
// values straight from requests and record sets.

#include <algorithm>

#include "host/runtime.h"
#include "host/runtime/text_compare.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

// Counts and lengths may be 0 but not negative.
void requireNotNegative(int32_t n) {
  if (n < 0) throw ScriptError(err::InvalidCall);
}

// Positions are 1-based, so 0 and below are invalid.
void requirePosition(int32_t start) {
  if (start < 1) throw ScriptError(err::InvalidCall);
}

// Each UTF-16 unit is mapped on its own, so the result always has the length of s.
template <class Map>
std::u16string mapUnits(std::u16string_view s, Map map) {
  std::u16string out(s);
  for (char16_t& c : out) c = map(c);
  return out;
}

// Null gives Null; any other value is read as its CStr text, without copying a text.
template <class F>
Variant onText(const Variant& v, F f) {
  if (v.isNull()) return Variant(Null{});
  if (v.isString()) return Variant(f(std::u16string_view(v.str())));
  // The view passed to f points into converted, which lives until f returns.
  const std::u16string converted = CStr(v);
  return Variant(f(std::u16string_view(converted)));
}

}  // namespace

// Counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts as 2.
int32_t Len(std::u16string_view s) {
  return static_cast<int32_t>(s.size());
}

std::u16string Left(std::u16string_view s, int32_t length) {
  requireNotNegative(length);
  // substr clamps a length past the end: Left("abc", 5) is "abc".
  return std::u16string(s.substr(0, static_cast<std::size_t>(length)));
}

std::u16string Right(std::u16string_view s, int32_t length) {
  requireNotNegative(length);
  // Clamping n keeps s.size() - n from wrapping below zero: Right("abc", 5) is "abc".
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(length));
  return std::u16string(s.substr(s.size() - n));
}

std::u16string Mid(std::u16string_view s, int32_t start) {
  requirePosition(start);
  // A start past the end gives empty text and keeps substr from throwing for a start two or more
  // beyond the end.
  if (static_cast<std::size_t>(start) > s.size()) return {};
  return std::u16string(s.substr(start - 1));
}

std::u16string Mid(std::u16string_view s, int32_t start, int32_t length) {
  requirePosition(start);
  requireNotNegative(length);
  if (static_cast<std::size_t>(start) > s.size()) return {};
  // substr clamps the length: Mid("abcdef", 5, 10) is "ef".
  return std::u16string(s.substr(start - 1, static_cast<std::size_t>(length)));
}

std::u16string LTrim(std::u16string_view s) {
  // Only U+0020 is trimmed; tabs and line breaks stay.
  const auto first = s.find_first_not_of(u' ');
  // Text that is all spaces, or empty, gives empty text.
  return first == std::u16string_view::npos ? std::u16string() : std::u16string(s.substr(first));
}

std::u16string RTrim(std::u16string_view s) {
  const auto last = s.find_last_not_of(u' ');
  return last == std::u16string_view::npos ? std::u16string()
                                           : std::u16string(s.substr(0, last + 1));
}

std::u16string Trim(std::u16string_view s) {
  const auto first = s.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  // The length counts first through last inclusive: for "  ab ", first is 2 and last is 3, giving
  // "ab".
  return std::u16string(s.substr(first, s.find_last_not_of(u' ') - first + 1));
}

std::u16string LCase(std::u16string_view s) {
  return mapUnits(s, lowerUnit);
}
std::u16string UCase(std::u16string_view s) {
  return mapUnits(s, upperUnit);
}

std::u16string Space(int32_t n) {
  requireNotNegative(n);
  return std::u16string(static_cast<std::size_t>(n), u' ');
}

std::u16string Join(std::span<const std::u16string> parts, std::u16string_view delimiter) {
  std::size_t size = 0;
  // The reserve counts one delimiter per part, one more than is written, so the appends never
  // reallocate.
  for (const auto& part : parts) size += part.size() + delimiter.size();
  std::u16string out;
  out.reserve(size);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Delimiters go only between parts; an empty span gives empty text.
    if (i > 0) out.append(delimiter);
    out.append(parts[i]);
  }
  return out;
}

namespace variant_forms {

// Len of Null is Null, not 0.
Variant Len(const Variant& v) {
  return onText(v, [](std::u16string_view s) { return rt::Len(s); });
}

// onText returns before calling f on Null, so the length is not checked then: Left(Null, -1) is
// Null, while Left("a", -1) throws.
Variant Left(const Variant& v, int32_t length) {
  return onText(v, [=](std::u16string_view s) { return rt::Left(s, length); });
}

Variant Right(const Variant& v, int32_t length) {
  return onText(v, [=](std::u16string_view s) { return rt::Right(s, length); });
}

// Mid of Null is Null, whatever start is.
Variant Mid(const Variant& v, int32_t start) {
  return onText(v, [=](std::u16string_view s) { return rt::Mid(s, start); });
}

Variant Mid(const Variant& v, int32_t start, int32_t length) {
  return onText(v, [=](std::u16string_view s) { return rt::Mid(s, start, length); });
}

Variant Trim(const Variant& v) {
  return onText(v, [](std::u16string_view s) { return rt::Trim(s); });
}

// Case is mapped unit by unit through lowerUnit and upperUnit.
Variant LCase(const Variant& v) {
  return onText(v, [](std::u16string_view s) { return rt::LCase(s); });
}

Variant UCase(const Variant& v) {
  return onText(v, [](std::u16string_view s) { return rt::UCase(s); });
}

}  // namespace variant_forms

}  // namespace vaxor::rt
