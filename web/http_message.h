#pragma once
// A request and an answer as the web host sees them, free of the HTTP library underneath: the
// library is used in one file (http_server.cpp) and nowhere else.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/unique_fd.h"

namespace vaxor::web {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;   // "GET", "HEAD", "POST", ...
  std::string target;   // as sent: "/path?query", not decoded
  std::string version;  // "HTTP/1.1"
  HeaderList headers;   // names as sent
  std::string body;     // filled for handler pages only
  std::string remoteAddress;
  uint16_t remotePort = 0;
  uint16_t localPort = 0;

  // The first header of that name (ASCII case ignored), or "".
  std::string_view header(std::string_view name) const;
  // The target before "?", and what follows it ("" when there is no "?").
  std::string_view path() const;
  std::string_view query() const;
};

// A part of an open file to send.
struct FileBody {
  UniqueFd fd;
  uint64_t offset = 0;
  uint64_t length = 0;
};

struct HttpResponse {
  int status = 200;
  HeaderList headers;
  std::string body;  // sent when there is no file
  FileBody file;

  HttpResponse() = default;
  HttpResponse(int status, std::string contentType, std::string body);
  void addHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
  // The answer's size on the wire, for the access log.
  uint64_t bodyLength() const { return file.fd ? file.length : body.size(); }
};

// The standard reason phrase of a status ("Not Found"), or "Unknown".
std::string_view reasonPhrase(int status);

// A short plain-text answer: "404 Not Found" and a line saying why.
HttpResponse plainAnswer(int status, std::string_view why = {});

}  // namespace vaxor::web
