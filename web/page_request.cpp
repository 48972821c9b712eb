/*
 * Fills a page's Request from an HttpRequest: the query string, the form of a POST (url-encoded or
 * multipart, with files set apart), every Cookie header, and the server variables the pages read.
 * All of it is decoded in the site charset from the settings. isHttps is also open to other
 * callers, and it trusts a forwarded scheme only from a listed proxy.
 */
#include "web/page_request.h"

#include <algorithm>

#include "host/encoding.h"
#include "web/ascii.h"
#include "web/form_values.h"
#include "web/multipart.h"

namespace vaxor::web {
namespace {

// "HTTP_" and the header name in capitals with "-" as "_": "HTTP_X_FORWARDED_FOR".
std::u16string headerVariable(std::string_view name) {
  std::u16string out = u"HTTP_";
  for (char c : name) {
    // Only ASCII a to z are raised. Other bytes, including those above ASCII, are widened one by
    // one unchanged; "x-forwarded-for" gives the variable in the comment above.
    char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c == '-' ? '_' : c;
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(upper)));
  }
  return out;
}

// The host of a Host header without its port: "example.com:8080" and "[::1]:80".
std::string_view hostName(std::string_view host) {
  // "[::1]:80" gives ::1 without brackets, and an unclosed bracket keeps the whole value.
  // Otherwise everything before the first colon is taken.
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    return close == std::string_view::npos ? host : host.substr(1, close - 1);
  }
  return host.substr(0, host.find(':'));
}

void readForm(const HttpRequest& http, std::string_view charset, Request& into) {
  std::string_view type = http.header("Content-Type");
  if (equalsIgnoringCase(trimBlanks(type.substr(0, type.find(';'))),
                         "application/x-www-form-urlencoded")) {
    decodeUrlEncoded(http.body, charset, into.form);
    return;
  }
  std::string boundary = multipartBoundary(type);
  // A body of neither form type, a missing boundary, or a body that does not parse all leave the
  // form without fields.
  if (boundary.empty()) return;
  auto parts = parseMultipart(http.body, boundary);
  if (!parts) return;
  for (FormPart& part : *parts) {
    std::u16string name = decodeText(part.name, charset);
    // A file part puts its file name in the form and its bytes in files, replacing any earlier
    // field of that name. A repeated plain field is joined with ", ": two "tag" parts "a" and "b"
    // give "a, b".
    if (part.isFile) {
      std::u16string fileName = decodeText(part.fileName, charset);
      into.form.set(name, Variant(fileName));
      into.files.push_back({name, fileName, std::move(part.contentType), std::move(part.data)});
    } else if (Variant* earlier = into.form.find(name)) {
      *earlier = Variant(earlier->str() + u", " + decodeText(part.data, charset));
    } else {
      into.form.set(name, Variant(decodeText(part.data, charset)));
    }
  }
}

}  // namespace

bool isHttps(const HttpRequest& request, const PageRequestSettings& settings) {
  const auto& proxies = settings.trustedProxies;
  // Both must hold: the peer address matches a trusted proxy exactly, and X-Forwarded-Proto says
  // https in any case. A direct client's own header counts for nothing.
  return std::find(proxies.begin(), proxies.end(), request.remoteAddress) != proxies.end() &&
         equalsIgnoringCase(trimBlanks(request.header("X-Forwarded-Proto")), "https");
}

void fillPageRequest(const HttpRequest& http, const RequestPath& path,
                     const PageRequestSettings& settings, Request& into) {
  const std::string& charset = settings.charset;
  decodeUrlEncoded(http.query(), charset, into.query);
  // Only a method of exactly "POST" has its body read as a form.
  if (http.method == "POST") readForm(http, charset, into);
  for (const auto& [name, value] : http.headers) {
    // Every Cookie line is decoded, so cookies spread over several lines all arrive.
    if (equalsIgnoringCase(name, "Cookie")) decodeCookies(value, charset, into);
  }

  KeyedValues& vars = into.serverVariables;
  auto set = [&](std::u16string_view name, std::string_view value) {
    vars.set(name, Variant(decodeText(value, charset)));
  };
  for (const auto& [name, value] : http.headers) {
    std::u16string variable = headerVariable(name);
    // Repeated headers join into one variable with ", ", as repeated form fields do.
    if (const Variant* earlier = vars.find(variable)) {
      vars.set(variable, Variant(earlier->str() + u", " + decodeText(value, charset)));
    } else {
      set(variable, value);
    }
  }
  // The three path variables are decoded as UTF-8 rather than in the site charset.
  std::string pathText = path.text(true);
  set(u"REQUEST_METHOD", http.method);
  set(u"QUERY_STRING", http.query());
  vars.set(u"SCRIPT_NAME", Variant(fromUtf8(pathText)));
  vars.set(u"URL", Variant(fromUtf8(pathText)));
  vars.set(u"PATH_INFO", Variant(fromUtf8(pathText)));
  set(u"SERVER_PROTOCOL", http.version);
  set(u"SERVER_SOFTWARE", "vaxor");
  // An absent or empty Host gives "localhost". Below, REMOTE_HOST repeats the address, and
  // CONTENT_LENGTH counts the body as received rather than copying its header.
  std::string_view host = hostName(http.header("Host"));
  set(u"SERVER_NAME", host.empty() ? std::string_view("localhost") : host);
  set(u"SERVER_PORT", std::to_string(http.localPort));
  set(u"HTTPS", isHttps(http, settings) ? "on" : "off");
  set(u"REMOTE_ADDR", http.remoteAddress);
  set(u"REMOTE_HOST", http.remoteAddress);
  set(u"REMOTE_PORT", std::to_string(http.remotePort));
  set(u"CONTENT_TYPE", http.header("Content-Type"));
  set(u"CONTENT_LENGTH", std::to_string(http.body.size()));
}

}  // namespace vaxor::web
