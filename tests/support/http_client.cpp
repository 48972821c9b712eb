#include "tests/support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace vaxor::test {
namespace {

// Compares header names byte by byte with case folding, so "content-length" matches
// "Content-Length"; different lengths never match.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string HttpReply::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (sameName(n, name)) return v;
  }
  return {};
}

std::vector<std::string> HttpReply::headersNamed(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : headers) {
    if (sameName(n, name)) out.push_back(v);
  }
  return out;
}

// On a failed connect the socket is closed and fd_ becomes -1, so connected() is false and send,
// fill and receive only fail.
HttpConnection::HttpConnection(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

HttpConnection::~HttpConnection() {
  if (fd_ >= 0) ::close(fd_);
}

// Loops because send may write only part of the bytes; a zero or negative result stops at once.
// MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
bool HttpConnection::send(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd_ >= 0;
}

// Waits at most the time left before the deadline, then appends one recv of up to 64 KiB. A passed
// deadline, a poll timeout, an orderly close (recv 0) or an error all give false.
bool HttpConnection::fill(std::chrono::steady_clock::time_point deadline) {
  if (fd_ < 0) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  char chunk[65536];
  ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

HttpReply HttpConnection::receive(bool head, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  HttpReply reply;
  std::size_t end;
  // Reads until the blank line that ends the head; if the connection ends or times out first, the
  // reply keeps status 0.
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (!fill(deadline)) return reply;
  }
  std::string headText = buffer_.substr(0, end);
  buffer_.erase(0, end + 4);
  std::size_t lineEnd = headText.find("\r\n");
  std::string statusLine = headText.substr(0, lineEnd);
  // In "HTTP/1.1 200 OK" the code starts at offset 9, after "HTTP/1.1 "; a line shorter than 12
  // characters leaves status 0.
  if (statusLine.size() >= 12) reply.status = std::atoi(statusLine.c_str() + 9);
  // Walks each header line after the status line; a line without a colon is dropped, and the
  // spaces after the colon are cut from the value.
  while (lineEnd != std::string::npos) {
    std::size_t next = headText.find("\r\n", lineEnd + 2);
    std::string line = headText.substr(lineEnd + 2, next == std::string::npos ? std::string::npos
                                                                             : next - lineEnd - 2);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t value = line.find_first_not_of(' ', colon + 1);
      reply.headers.emplace_back(line.substr(0, colon),
                                 value == std::string::npos ? "" : line.substr(value));
    }
    lineEnd = next;
  }
  // These answers carry no body, so nothing past the head is consumed and the next answer's bytes
  // stay buffered.
  if (head || reply.status == 304 || reply.status == 204) return reply;
  std::string length = reply.header("Content-Length");
  if (!length.empty()) {
    std::size_t want = std::strtoull(length.c_str(), nullptr, 10);
    // With Content-Length, reads up to that many bytes; a body cut short by close or timeout is
    // returned as far as it came.
    while (buffer_.size() < want) {
      if (!fill(deadline)) break;
    }
    std::size_t take = std::min(want, buffer_.size());
    reply.body = buffer_.substr(0, take);
    buffer_.erase(0, take);
  } else {
    // Without Content-Length, the body is everything that arrives until close, error or the
    // deadline.
    while (fill(deadline)) {
    }
    reply.body = std::move(buffer_);
    buffer_.clear();
  }
  return reply;
}

// Reads and drops data until recv reports close or error (true), or until nothing arrives before
// the deadline (false).
bool HttpConnection::closedWithin(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return false;
    char chunk[4096];
    if (::recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
  }
  return false;
}

// The connection closes when it leaves scope; a failed connect makes send and receive fail, so the
// reply has status 0.
HttpReply httpExchange(uint16_t port, std::string_view request, bool head) {
  HttpConnection connection(port);
  connection.send(request);
  return connection.receive(head);
}

HttpReply httpGet(uint16_t port, std::string_view target, std::string_view extraHeaders) {
  // Connection: close asks the server to end the connection after answering; extraHeaders go
  // before the blank line that ends the head.
  return httpExchange(port, "GET " + std::string(target) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                std::string(extraHeaders) + "\r\n");
}

HttpReply httpPost(uint16_t port, std::string_view target, std::string_view contentType,
                   std::string_view body, std::string_view extraHeaders) {
  return httpExchange(port, "POST " + std::string(target) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Content-Type: " + std::string(contentType) +
                                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                                std::string(extraHeaders) + "\r\n" + std::string(body));
}

}  // namespace vaxor::test
