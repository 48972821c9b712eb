/*
 * Decodes query strings, url-encoded bodies and Cookie headers into request values, and encodes
 * page cookies into Set-Cookie text. Every name and value passes through decoded, which takes out
 * %uXXXX escapes as UTF-16 units and decodes the rest as percent-encoded bytes in the site
 * charset. encoded does the reverse with percent encoding. forEachPair does the splitting on & for
 * forms and on ; for cookies.
 */
#include "web/form_values.h"

#include "host/encoding.h"
#include "host/runtime.h"
#include "web/ascii.h"
#include "web/http_date.h"
#include "web/page_answer.h"
#include "web/percent_encoding.h"

namespace vaxor::web {
namespace {

// The code unit of "%uXXXX" at `at`, or -1.
int escapedUnit(std::string_view text, std::size_t at) {
  // Needs six characters. "%u4E2D" gives ((4*16+14)*16+2)*16+13 = 0x4E2D, and any non-hex digit
  // rejects the whole escape.
  if (at + 6 > text.size() || text[at] != '%' || (text[at + 1] != 'u' && text[at + 1] != 'U')) {
    return -1;
  }
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    unit = unit << 4 | digit;
  }
  return unit;
}

// "%XX" bytes are text of `charset`; "%uXXXX" (what script's escape() makes of characters beyond
// Latin-1) is a UTF-16 code unit whatever the charset.
std::u16string decoded(std::string_view text, std::string_view charset) {
  // When there is no %u escape, the whole text is decoded in one pass.
  if (text.find("%u") == std::string_view::npos && text.find("%U") == std::string_view::npos) {
    return decodeText(percentDecodeLenient(text, true), charset);
  }
  std::u16string out;
  std::size_t run = 0;  // start of the bytes not yet decoded
  for (std::size_t i = 0; i < text.size(); ++i) {
    int unit = escapedUnit(text, i);
    if (unit < 0) continue;
    out += decodeText(percentDecodeLenient(text.substr(run, i - run), true), charset);
    out.push_back(static_cast<char16_t>(unit));
    // Skips the rest of the six-character escape. With "a%u4E2Db", the escape at index 1 flushes
    // "a" and adds 0x4E2D, and run moves to 7 for "b". A malformed %u stays in the pending run and
    // goes to the byte decoding.
    i += 5;
    run = i + 1;
  }
  out += decodeText(percentDecodeLenient(text.substr(run), true), charset);
  return out;
}

std::string encoded(std::u16string_view text, std::string_view charset) {
  return percentEncode(encodeText(text, charset));
}

// Calls `each(name, value)` for the parts of "n1=v1<sep>n2=v2"; a part without "=" has an empty
// value, an empty part is skipped.
template <class Each>
void forEachPair(std::string_view text, char separator, Each each) {
  std::size_t at = 0;
  // The loop runs up to size inclusive so that the last part is seen. "a=1&&b&" gives a="1" and
  // b="" and skips the empty parts.
  while (at <= text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(at, end - at);
    if (!part.empty()) {
      // Splits at the first "=" only, so "c=UserID=5" gives name c and value "UserID=5".
      std::size_t equals = part.find('=');
      if (equals == std::string_view::npos) {
        each(part, std::string_view());
      } else {
        each(part.substr(0, equals), part.substr(equals + 1));
      }
    }
    at = end + 1;
  }
}

}  // namespace

void decodeUrlEncoded(std::string_view text, std::string_view charset, KeyedValues& into) {
  forEachPair(text, '&', [&](std::string_view name, std::string_view value) {
    std::u16string key = decoded(name, charset);
    std::u16string text = decoded(value, charset);
    // "a=1&a=2" leaves a as "1, 2".
    if (Variant* earlier = into.find(key)) {
      *earlier = Variant(earlier->str() + u", " + text);
    } else {
      into.set(key, Variant(std::move(text)));
    }
  });
}

void decodeCookies(std::string_view header, std::string_view charset, Request& into) {
  forEachPair(header, ';', [&](std::string_view name, std::string_view value) {
    name = trimBlanks(name);
    value = trimBlanks(value);
    if (name.empty()) return;
    RequestCookie& cookie = into.setCookie(decoded(name, charset));
    // A value without "=" is the plain cookie value. Otherwise it is split on & into the cookie's
    // keys, so "UserID=5&ukUserName=x" yields two keys.
    if (value.find('=') == std::string_view::npos) {
      cookie.value = decoded(value, charset);
      return;
    }
    forEachPair(value, '&', [&](std::string_view key, std::string_view keyValue) {
      cookie.keys.set(decoded(key, charset), Variant(decoded(keyValue, charset)));
    });
  });
}

std::string setCookieValue(std::u16string_view name, const ResponseCookie& cookie,
                           std::string_view charset) {
  std::string out = encoded(name, charset) + "=";
  // A cookie with no keys writes its single value. With keys it writes "k1=v1&k2=v2", and the
  // plain value is not sent.
  if (cookie.keys.size() == 0) {
    out += encoded(cookie.value, charset);
  } else {
    bool first = true;
    for (const auto& [key, value] : cookie.keys.items()) {
      if (!first) out += '&';
      first = false;
      out += encoded(key, charset) + "=" + encoded(rt::text(value), charset);
    }
  }
  // Path is always "/"; the other attributes follow only when they are set.
  out += "; path=/";
  if (cookie.expires) out += "; expires=" + formatHttpDate(rt::toUnixTime(*cookie.expires));
  if (cookie.httpOnly) out += "; HttpOnly";
  if (!cookie.sameSite.empty()) out += "; SameSite=" + headerText(cookie.sameSite, charset);
  if (cookie.secure) out += "; Secure";
  return out;
}

}  // namespace vaxor::web
