#pragma once
// A real HTTP server for the tests (http_server.py on Debian's python3), listening on 127.0.0.1
// over a fresh folder of fixture files that it serves as raw bytes, with the special paths its
// script lists (redirects, a loop, a trickle, a truncated body, 429 and 503 with Retry-After, a
// login with a cookie). It logs every request as it arrived.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/script_server.h"
#include "tests/support/temp_dir.h"

namespace vaxor::test {

class HttpServer {
 public:
  HttpServer();

  uint16_t port() const { return server_->port(); }
  // "http://127.0.0.1:PORT" + path.
  std::string url(std::string_view path) const;
  std::u16string url16(std::u16string_view path) const;

  // Serves `bytes` at `path`; `headers` ("Name: value" lines, "Status: 404 Not Found" for the
  // status) are sent with it.
  void serve(std::string_view path, std::string_view bytes, std::string_view headers = "") const;

  struct LoggedRequest {
    std::string line;  // the request line, byte for byte
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name, case ignored, or "".
    std::string header(std::string_view name) const;
  };
  std::vector<LoggedRequest> requests() const;
  // The requests whose line contains `text`.
  std::vector<LoggedRequest> requestsFor(std::string_view text) const;

 private:
  TempDir dir_;
  std::unique_ptr<ScriptServer> server_;
};

}  // namespace vaxor::test
