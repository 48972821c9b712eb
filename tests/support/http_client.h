#pragma once
// A small HTTP client over raw sockets for tests of the web server on loopback: it sends exactly
// the bytes it is given, so that tests can send what no browser would.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaxor::test {

struct HttpReply {
  int status = 0;  // 0: no answer (closed or timed out)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (case ignored), or "".
  std::string header(std::string_view name) const;
  // Every header of that name.
  std::vector<std::string> headersNamed(std::string_view name) const;
};

class HttpConnection {
 public:
  explicit HttpConnection(uint16_t port);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False when the server has closed the connection.
  bool send(std::string_view bytes);
  // One answer; a HEAD answer has no body. Status 0 when none came within the timeout.
  HttpReply receive(bool head = false,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Whether the server closes the connection within the timeout (what it sends is dropped).
  bool closedWithin(std::chrono::milliseconds timeout);

 private:
  // Reads more into buffer_; false on close, error or timeout.
  bool fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string buffer_;
};

// GET on a new connection; `extraHeaders` are whole lines, each ending in "\r\n".
HttpReply httpGet(uint16_t port, std::string_view target, std::string_view extraHeaders = "");
// A POST of `body` with its content type.
HttpReply httpPost(uint16_t port, std::string_view target, std::string_view contentType,
                   std::string_view body, std::string_view extraHeaders = "");
// Sends raw bytes on a new connection and reads one answer.
HttpReply httpExchange(uint16_t port, std::string_view request, bool head = false);

}  // namespace vaxor::test
