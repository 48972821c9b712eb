// Number texts: how the runtime prints a Double and which texts it reads as numbers.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/runtime.h"

namespace vaxor::rt {
namespace {

constexpr int kSignificantDigits = 15;

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

std::u16string_view trimBlanks(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "&HFF", "&O17": up to 32 bits, read as a two's complement Long ("&HFFFFFFFF" is -1).
std::optional<double> parseRadixNumber(std::u16string_view digits, unsigned radix) {
  // "&H" alone has no digits and is no number.
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : digits) {
    unsigned digit;
    if (isDigit(c)) {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return std::nullopt;
    }
    // A digit beyond the radix fails, so "&O8" is no number.
    if (digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // The check runs at each digit, so value never grows past 36 bits, and more than 32 bits of
    // value fails.
    if (value > UINT32_MAX) return std::nullopt;
  }
  // The 32 bits are read as signed: "&HFFFFFFFF" is -1 and "&H80000000" is -2147483648.
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// Checks the shape [sign] digits [. digits] [e [sign] digits] and converts it. The decimal
// order of the number decides what an out-of-range result means: too large is not a number,
// too small is zero.
std::optional<double> parseDecimalNumber(std::u16string_view s) {
  std::size_t i = 0;
  // s is never empty here because parseNumber rejects empty texts first.
  const bool negative = s[0] == u'-';
  if (s[0] == u'+' || s[0] == u'-') ++i;
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  // Example: "123.4" gives 3 and "0.0012" gives -2, so the number's decimal exponent is order - 1
  // plus any written exponent.
  int64_t order = 0;  // position of the first significant digit relative to the point
  bool significant = false, afterPoint = false, sawPoint = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      ++digits;
      if (s[i] != u'0') significant = true;
      if (!afterPoint && significant) ++order;
      if (afterPoint && !significant) --order;
    } else if (s[i] == u'.' && !sawPoint) {
      sawPoint = afterPoint = true;
    } else {
      break;
    }
  }
  // A lone sign or point has no digits; "5." and ".5" both pass.
  if (digits == 0) return std::nullopt;
  if (i < s.size()) {
    // Anything after the mantissa must be a complete exponent: "1e" and "1e+" fail, and so do
    // "12abc" and texts with inner blanks.
    if (s[i] != u'e' && s[i] != u'E') return std::nullopt;
    std::size_t k = i + 1;
    if (k < s.size() && (s[k] == u'+' || s[k] == u'-')) ++k;
    if (k == s.size()) return std::nullopt;
    for (std::size_t j = k; j < s.size(); ++j) {
      if (!isDigit(s[j])) return std::nullopt;
    }
  }

  std::string ascii;
  ascii.reserve(s.size() - mantissaStart);
  // The shape check leaves only ASCII, so narrowing is exact. The sign is left out because
  // from_chars refuses a leading '+', and it is put back at the end.
  for (std::size_t k = mantissaStart; k < s.size(); ++k) ascii.push_back(static_cast<char>(s[k]));
  double value = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (ec == std::errc::result_out_of_range) {
    const auto e = ascii.find_first_of("eE");
    const int64_t exponent =
        e == std::string::npos ? 0 : std::strtoll(ascii.c_str() + e + 1, nullptr, 10);
    // strtoll saturates a huge exponent, so the sum is not formed: it could overflow.
    if (exponent > -order) return std::nullopt;
    value = 0;
  } else if (ec != std::errc{} || end != ascii.data() + ascii.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::u16string formatNumber(double d) {
  if (d == 0) return u"0";
  // NaN and the infinities print in the runtime's own spellings.
  if (std::isnan(d)) return u"-1.#IND";
  if (std::isinf(d)) return d > 0 ? u"1.#INF" : u"-1.#INF";

  // "-d.dddddddddddddde+ddd": the 15 significant digits and the decimal exponent.
  char scientific[32];
  // Scientific form with 14 digits after the point rounds to 15 significant digits, so 0.1 + 0.2
  // prints as 0.3.
  const auto result = std::to_chars(scientific, scientific + sizeof scientific, d,
                                    std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view text(scientific, result.ptr - scientific);
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto e = text.find('e');
  int exponent = 0;
  // A '+' after the e is skipped because from_chars refuses it for integers.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  char digits[kSignificantDigits];
  std::size_t count = 0;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits[count++] = c;
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  std::u16string out;
  out.reserve(24);
  if (negative) out.push_back(u'-');
  // Example: 1e15 prints as 1E+15 and 0.00001 as 1E-05, with at least two exponent digits, while
  // 0.0001 still prints as 0.0001.
  if (exponent >= kSignificantDigits || exponent < -4) {
    out.push_back(static_cast<char16_t>(digits[0]));
    if (count > 1) out.push_back(u'.');
    for (std::size_t k = 1; k < count; ++k) out.push_back(static_cast<char16_t>(digits[k]));
    out.append(exponent < 0 ? u"E-" : u"E+");
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out.push_back(u'0');
    char exponentText[8];
    const auto end = std::to_chars(exponentText, exponentText + sizeof exponentText, magnitude).ptr;
    for (const char* p = exponentText; p != end; ++p) out.push_back(static_cast<char16_t>(*p));
  } else if (exponent >= 0) {
    // The integer part is the digits up to the exponent, then zeros: 1.5e3 gives 1500, and 123.5
    // gives 123 followed by .5.
    for (int k = 0; k <= exponent; ++k) {
      out.push_back(static_cast<std::size_t>(k) < count ? static_cast<char16_t>(digits[k]) : u'0');
    }
    if (count > static_cast<std::size_t>(exponent) + 1) out.push_back(u'.');
    for (std::size_t k = exponent + 1; k < count; ++k) {
      out.push_back(static_cast<char16_t>(digits[k]));
    }
  } else {
    out.append(u"0.");
    // -exponent - 1 zeros follow the point: 0.012 has exponent -2 and prints as 0.0 followed by
    // 12.
    out.append(static_cast<std::size_t>(-exponent - 1), u'0');
    for (std::size_t k = 0; k < count; ++k) out.push_back(static_cast<char16_t>(digits[k]));
  }
  return out;
}

std::optional<double> parseNumber(std::u16string_view s) {
  s = trimBlanks(s);
  if (s.empty()) return std::nullopt;
  // A lone "&" goes on to the decimal reader and fails there; any other letter after "&" fails
  // here.
  if (s[0] == u'&' && s.size() > 1) {
    if (s[1] == u'H' || s[1] == u'h') return parseRadixNumber(s.substr(2), 16);
    if (s[1] == u'O' || s[1] == u'o') return parseRadixNumber(s.substr(2), 8);
    return std::nullopt;
  }
  return parseDecimalNumber(s);
}

}  // namespace vaxor::rt
