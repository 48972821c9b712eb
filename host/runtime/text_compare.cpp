/*
 * Maps letter case one UTF-16 unit at a time and builds case-insensitive comparison and search on
 * top of it. ASCII is mapped directly, and other units go through towlower_l and towupper_l with a
 * private "C.UTF-8" locale made on first use; when that locale cannot be made, units stay
 * unchanged. compareText, findText and findLastText either use std::u16string_view's binary
 * compare, find and rfind, or compare units after lowerUnit. In the second case, two letters count
 * as equal only when lowering maps them alike.
 */
#include "host/runtime/text_compare.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace vaxor::rt {
namespace {

// The process keeps the "C" locale, whose case tables cover ASCII only; a private locale
// object gives the Unicode ones without touching process state.
locale_t unicodeLocale() {
  // The static is made once, on first use, and is never freed; if newlocale fails it holds the
  // zero locale that mapUnit checks for.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

template <class Map>
char16_t mapUnit(char16_t c, Map map) {
  // A lone surrogate half is not a character, so it passes through unmapped.
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const locale_t locale = unicodeLocale();
  if (locale == locale_t{}) return c;
  const wint_t mapped = map(static_cast<wint_t>(c), locale);
  // A mapping beyond 0xFFFF cannot fit in one unit, so the unit is kept instead.
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

bool sameUnit(char16_t a, char16_t b) {
  // Units that are already equal skip the case lookup.
  return a == b || lowerUnit(a) == lowerUnit(b);
}

bool matchesAt(std::u16string_view s, std::size_t at, std::u16string_view find) {
  // Callers keep at + find.size() within s.
  for (std::size_t k = 0; k < find.size(); ++k) {
    if (!sameUnit(s[at + k], find[k])) return false;
  }
  return true;
}

}  // namespace

char16_t lowerUnit(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return mapUnit(c, [](wint_t w, locale_t l) { return towlower_l(w, l); });
}

char16_t upperUnit(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  return mapUnit(c, [](wint_t w, locale_t l) { return towupper_l(w, l); });
}

int compareText(std::u16string_view a, std::u16string_view b, bool textCompare) {
  if (!textCompare) {
    const int order = a.compare(b);
    // Reduces compare's sign to -1, 0 or 1.
    return (order > 0) - (order < 0);
  }
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t x = lowerUnit(a[i]);
    const char16_t y = lowerUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal common prefix the shorter text sorts first: "ab" against "AbC" gives -1.
  return (a.size() > b.size()) - (a.size() < b.size());
}

std::size_t findText(std::u16string_view s, std::u16string_view find, std::size_t from,
                     bool textCompare) {
  if (!textCompare) return s.find(find, from);
  // Also guards find[0] and the loop when s is shorter than find.
  if (find.size() > s.size()) return std::u16string_view::npos;
  const char16_t first = lowerUnit(find[0]);
  for (std::size_t i = from; i + find.size() <= s.size(); ++i) {
    // The lowered first unit filters candidates before the full unit-by-unit match.
    if (lowerUnit(s[i]) == first && matchesAt(s, i, find)) return i;
  }
  return std::u16string_view::npos;
}

std::size_t findLastText(std::u16string_view s, std::u16string_view find, bool textCompare) {
  if (!textCompare) return s.rfind(find);
  if (find.size() > s.size()) return std::u16string_view::npos;
  const char16_t first = lowerUnit(find[0]);
  // i is decremented before use, so the first position tried is the last one where find fits: with
  // s of 5 units and find of 2, the order is 3, 2, 1, 0.
  for (std::size_t i = s.size() - find.size() + 1; i-- > 0;) {
    if (lowerUnit(s[i]) == first && matchesAt(s, i, find)) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace vaxor::rt
