// What browsers send besides the path: query strings and url-encoded forms, Cookie headers with
// plain and keyed cookies, percent-encoding, and multipart/form-data bodies with their boundary.
// A cookie that a page sets comes back from the browser as it was set.

#include <cstdlib>

#include "host/encoding.h"
#include "host/page/request.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "web/form_values.h"
#include "web/multipart.h"
#include "web/percent_encoding.h"

using namespace vaxor;

namespace {

void checkPercent(std::string_view text) {
  const auto strict = web::percentDecode(text, true);
  if (strict && *strict != web::percentDecodeLenient(text, true)) std::abort();
  if (web::percentDecode(web::percentEncode(text), false) != text) std::abort();
}

bool holdsReplacement(std::u16string_view text) {
  return text.find(u'\uFFFD') != std::u16string_view::npos;
}

bool sameTexts(const KeyedValues& a, const KeyedValues& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.items()[i].first != b.items()[i].first ||
        a.items()[i].second.str() != b.items()[i].second.str()) {
      return false;
    }
  }
  return true;
}

// A cookie read from the header, set by a page and sent back as browsers send it, reads the
// same (texts that did not decode cleanly aside: they cannot be encoded again as they came).
void checkCookies(std::string_view header, std::string_view charset) {
  Request request;
  web::decodeCookies(header, charset, request);
  for (const auto& [name, cookie] : request.cookies) {
    if (holdsReplacement(name) || holdsReplacement(cookie.value)) continue;
    bool clean = true;
    for (const auto& [key, value] : cookie.keys.items()) {
      clean = clean && !holdsReplacement(key) && !holdsReplacement(value.str());
    }
    if (!clean) continue;
    const std::string setCookie =
        web::setCookieValue(name, ResponseCookie{cookie.value, cookie.keys, std::nullopt}, charset);
    Request back;
    web::decodeCookies(setCookie.substr(0, setCookie.find(';')), charset, back);
    const RequestCookie* read = back.findCookie(name);
    if (!read || back.cookies.size() != 1) std::abort();
    if (cookie.keys.size() == 0 ? read->value != cookie.value
                                : !sameTexts(read->keys, cookie.keys)) {
      std::abort();
    }
  }
}

void readMultipart(fuzz::FuzzInput& in) {
  const std::string boundary = web::multipartBoundary(in.part());
  const auto parts = web::parseMultipart(in.rest(), boundary);
  if (parts && boundary.empty()) std::abort();
}

}  // namespace

VAXOR_FUZZ_HARNESS(form_values) {
  fuzz::FuzzInput in(input);
  const uint8_t choice = in.byte();
  const std::string_view charset = choice & 0x80 ? "utf-8" : "gb2312";
  switch (choice % 4) {
    case 0: {
      KeyedValues values;
      web::decodeUrlEncoded(in.rest(), charset, values);
      break;
    }
    case 1:
      checkCookies(in.rest(), charset);
      break;
    case 2:
      checkPercent(in.rest());
      break;
    default:
      readMultipart(in);
      break;
  }
}
