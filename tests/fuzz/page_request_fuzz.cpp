// A whole request as the web host hands it to a handler page: request line, headers and body
// (written here as "METHOD TARGET VERSION", "Name: value" lines, a blank line and the body), its
// path decoded and the page's Request filled: query, form of either encoding, cookies, server
// variables.

#include "host/page/request.h"
#include "tests/fuzz/harness.h"
#include "web/http_message.h"
#include "web/page_request.h"
#include "web/request_path.h"

using namespace vaxor;

namespace {

std::string_view line(std::string_view& text) {
  std::size_t end = text.find('\n');
  std::string_view taken = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (taken.ends_with('\r')) taken.remove_suffix(1);
  return taken;
}

web::HttpRequest readRequest(std::string_view text) {
  web::HttpRequest http;
  std::string_view first = line(text);
  std::size_t space = first.find(' ');
  http.method = first.substr(0, space);
  first.remove_prefix(space == std::string_view::npos ? first.size() : space + 1);
  space = first.rfind(' ');
  http.target = first.substr(0, space);
  if (space != std::string_view::npos) http.version = first.substr(space + 1);
  for (std::string_view header = line(text); !header.empty(); header = line(text)) {
    std::size_t colon = header.find(':');
    std::string_view value = colon == std::string_view::npos ? "" : header.substr(colon + 1);
    while (value.starts_with(' ')) value.remove_prefix(1);
    http.headers.emplace_back(header.substr(0, colon), value);
  }
  http.body = text;
  http.remoteAddress = "127.0.0.1";
  http.remotePort = 50000;
  http.localPort = 8080;
  return http;
}

}  // namespace

VAXOR_FUZZ_HARNESS(page_request) {
  const web::HttpRequest http = readRequest(input);
  for (const char* charset : {"gb2312", "utf-8"}) {
    const auto path = web::parseRequestPath(http.path(), charset);
    if (!path) continue;
    Request request;
    web::fillPageRequest(http, *path, {.charset = charset}, request);
    (void)request.item(u"id");
    (void)request.cookie(u"ZORive", u"UserID");
  }
}
