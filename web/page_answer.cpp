/*
 * Turns a page that has run into an HttpResponse. The charset is settled first. Then comes either
 * a 302 redirection with its own small HTML body, or the page's status, content type and encoded
 * body. In both cases the page's headers and cookies follow, each cleaned by headerText.
 */
#include "web/page_answer.h"

#include "host/encoding.h"
#include "web/ascii.h"
#include "web/form_values.h"
#include "web/percent_encoding.h"

namespace vaxor::web {
namespace {

// "404 Not Found" -> 404; a status that is not a number from 100 to 599 leaves 200.
int statusNumber(std::u16string_view status) {
  int n = 0;
  std::size_t i = 0;
  // At most three digits are read: "404 Not Found" and "404" give 404, while "4040", "99 x" and
  // "abc" give 200.
  for (; i < status.size() && i < 3 && status[i] >= u'0' && status[i] <= u'9'; ++i) {
    n = n * 10 + (status[i] - u'0');
  }
  bool whole = i == 3 && (status.size() == 3 || status[3] == u' ');
  return whole && n >= 100 && n <= 599 ? n : 200;
}

bool takesCharset(std::string_view type) {
  return type.starts_with("text/") || type == "application/javascript" ||
         type == "application/x-javascript";
}

// A redirection address as a header: characters beyond ASCII and blanks percent-encoded in the
// page's charset, the rest as the page wrote it.
std::string locationText(std::u16string_view url, std::string_view charset) {
  // A space, a control byte or a byte above ASCII in the page's charset is percent-encoded. Other
  // ASCII bytes pass unchanged.
  std::string bytes = headerText(url, charset);
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || b <= 0x20 || b == 0x7F) {
      out += percentEncode(std::string_view(&c, 1));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string headerText(std::u16string_view text, std::string_view charset) {
  // Characters the charset cannot encode become question marks before line breaks and NULs are
  // dropped.
  std::string out = encodeText(text, charset, Unencodable::QuestionMark);
  std::erase_if(out, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
  return out;
}

HttpResponse pageAnswer(const Response& response, std::u16string_view body,
                        std::string_view siteCharset) {
  const ResponseHead& head = response.head();
  std::string charset = head.charset.empty() ? std::string(siteCharset)
                                             : lowerAscii(toUtf8(head.charset));
  // A charset the page named but isKnownCharset rejects falls back to the site's.
  if (!isKnownCharset(charset)) charset = std::string(siteCharset);

  HttpResponse out;
  if (response.redirectUrl()) {
    out.status = 302;
    // What the page wrote is not sent. The body is a fixed HTML notice whose link shows the
    // address with &, ", < and > escaped.
    std::string location = locationText(*response.redirectUrl(), charset);
    out.addHeader("Location", location);
    out.addHeader("Content-Type", "text/html; charset=" + charset);
    std::string shown;
    for (char c : location) {
      switch (c) {
        case '&': shown += "&amp;"; break;
        case '"': shown += "&quot;"; break;
        case '<': shown += "&lt;"; break;
        case '>': shown += "&gt;"; break;
        default: shown.push_back(c);
      }
    }
    out.body = "<html><head><title>Object moved</title></head><body><h1>Object Moved</h1>"
               "This object may be found <a href=\"" + shown + "\">here</a>.</body></html>";
  } else {
    out.status = statusNumber(head.status);
    std::string type = headerText(head.contentType, charset);
    // A page that named no type is sent as text/html.
    if (type.empty()) type = "text/html";
    std::string bare = lowerAscii(trimBlanks(std::string_view(type).substr(0, type.find(';'))));
    // The charset is added only to text and script types that carry no parameter yet. With utf-8,
    // "text/plain" becomes "text/plain; charset=utf-8", while "text/plain; format=flowed" and
    // "image/png" stay as they are.
    if (takesCharset(bare) && type.find(';') == std::string::npos) type += "; charset=" + charset;
    out.addHeader("Content-Type", type);
    out.body = encodeText(body, charset);
  }
  bool ownCacheControl = false;
  for (const auto& [name, value] : head.headers) {
    std::string field = headerText(name, charset);
    // A name that is empty once cleaned is skipped along with its value.
    if (field.empty()) continue;
    ownCacheControl = ownCacheControl || equalsIgnoringCase(field, "Cache-Control");
    out.addHeader(field, headerText(value, charset));
  }
  // A Cache-Control of the page's own, in any letter case, replaces this default.
  if (!ownCacheControl) out.addHeader("Cache-Control", "private");
  for (const auto& [name, cookie] : response.cookies()) {
    // Each cookie gets its own Set-Cookie header, written in the page's charset.
    out.addHeader("Set-Cookie", setCookieValue(name, cookie, charset));
  }
  return out;
}

}  // namespace vaxor::web
