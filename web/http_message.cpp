/*
 * Implements lookups on a parsed request and the helpers that build plain answers. Header names
 * match ignoring ASCII case. path and query return views into the request's target or into a
 * literal, so they stay valid only while the request does.
 */
#include "web/http_message.h"

#include "web/ascii.h"

namespace vaxor::web {

std::string_view HttpRequest::header(std::string_view name) const {
  // A linear scan; when a header repeats, the first match wins.
  for (const auto& [n, v] : headers) {
    if (equalsIgnoringCase(n, name)) return v;
  }
  return {};
}

std::string_view HttpRequest::path() const {
  std::string_view t = target;
  t = t.substr(0, t.find('?'));
  // The absolute form "http://host/path" that proxies send: the path is what follows the host.
  for (std::string_view scheme : {"http://", "https://"}) {
    if (t.size() >= scheme.size() && equalsIgnoringCase(t.substr(0, scheme.size()), scheme)) {
      std::size_t slash = t.find('/', scheme.size());
      return slash == std::string_view::npos ? std::string_view("/") : t.substr(slash);
    }
  }
  return t;
}

std::string_view HttpRequest::query() const {
  std::size_t mark = target.find('?');
  // Splits at the first "?"; both "/a?" and "/a" give an empty query.
  return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
}

HttpResponse::HttpResponse(int status, std::string contentType, std::string body)
    : status(status), body(std::move(body)) {
  // Content-Type becomes the first header, and addHeader appends the others after it.
  addHeader("Content-Type", std::move(contentType));
}

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

HttpResponse plainAnswer(int status, std::string_view why) {
  // plainAnswer(404, "gone") gives the body "404 Not Found\ngone\n"; a status that reasonPhrase
  // does not list reads "Unknown".
  std::string body = std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\n";
  if (!why.empty()) body += std::string(why) + "\n";
  return HttpResponse(status, "text/plain; charset=utf-8", std::move(body));
}

}  // namespace vaxor::web
