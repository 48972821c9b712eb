#pragma once
// TCP sockets for the FTP transport: non-blocking descriptors owned by RAII handles, with every
// wait bounded by poll so that no call blocks longer than the time it is given.

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vaxor::ftp {

using Millis = std::chrono::milliseconds;

// An IPv4 or IPv6 address with its port.
class SocketAddress {
 public:
  SocketAddress() = default;
  SocketAddress(const sockaddr* address, socklen_t length);

  int family() const { return storage_.ss_family; }
  uint16_t port() const;
  void setPort(uint16_t port);
  // The numeric host ("127.0.0.1", "::1").
  std::string host() const;
  bool sameHost(const SocketAddress& other) const;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage_); }
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage_); }
  socklen_t length() const { return length_; }
  socklen_t* lengthPointer() { return &length_; }

 private:
  sockaddr_storage storage_{};
  socklen_t length_ = sizeof(sockaddr_storage);
};

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  // A connection to the first address of `host` that accepts one; `timeout` bounds the whole
  // attempt, all addresses together.
  static Socket connect(const std::string& host, uint16_t port, Millis timeout);
  static Socket connect(const SocketAddress& address, Millis timeout);

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();

  // Sends every byte; waits at most `idle` for the peer to take more.
  void sendAll(std::string_view data, Millis idle);
  // Sends what the socket takes at once, never waiting and never failing (a farewell).
  void sendIfPossible(std::string_view data);
  // Receives what is there, waiting at most `idle` for something to arrive; 0 at the end.
  std::size_t receiveSome(std::span<char> into, Millis idle);

  SocketAddress peerAddress() const;
  SocketAddress localAddress() const;

 private:
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int fd_ = -1;
};

// A listening socket for active-mode data connections.
class Listener {
 public:
  // Listens on `local`'s host with a port the system picks.
  explicit Listener(SocketAddress local);
  SocketAddress address() const { return socket_.localAddress(); }
  // The first connection that comes from `peerHost`'s host within `timeout`; connections from
  // anywhere else are closed and not counted.
  Socket accept(const SocketAddress& peerHost, Millis timeout);

 private:
  Socket socket_;
};

}  // namespace vaxor::ftp
