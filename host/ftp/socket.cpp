#include "host/ftp/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "host/ftp/error.h"

namespace vaxor::ftp {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string systemText(int error) {
  return std::strerror(error);
}

[[noreturn]] void throwIoError(int error, const char* doing) {
  std::string what = std::string(doing) + ": " + systemText(error);
  if (error == ECONNRESET) throw FtpError(Failure::ConnectionReset, what, error);
  throw FtpError(Failure::ConnectionClosed, what, error);
}

// Waits until `fd` is ready for `events` or `timeout` has passed; false on timeout.
bool waitFor(int fd, short events, Millis timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now());
    if (left.count() < 0) left = Millis(0);
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) throwIoError(errno, "poll");
  }
}

Socket openSocket(int family) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw FtpError(Failure::CannotConnect, "socket: " + systemText(errno), errno);
  return Socket(fd);
}

// One connection attempt; the errno of the failure, ETIMEDOUT when the time ran out, or 0.
int tryConnect(Socket& socket, const SocketAddress& address, Millis timeout) {
  if (::connect(socket.fd(), address.get(), address.length()) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  if (!waitFor(socket.fd(), POLLOUT, timeout)) return ETIMEDOUT;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

}  // namespace

SocketAddress::SocketAddress(const sockaddr* address, socklen_t length) : length_(length) {
  std::memcpy(&storage_, address, std::min<std::size_t>(length, sizeof storage_));
}

uint16_t SocketAddress::port() const {
  if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
  if (family() == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
  }
  return 0;
}

void SocketAddress::setPort(uint16_t port) {
  if (family() == AF_INET) reinterpret_cast<sockaddr_in*>(&storage_)->sin_port = htons(port);
  if (family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&storage_)->sin6_port = htons(port);
}

std::string SocketAddress::host() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (family() == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, text,
                sizeof text);
  } else if (family() == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, text,
                sizeof text);
  }
  return text;
}

bool SocketAddress::sameHost(const SocketAddress& other) const {
  if (family() != other.family()) return false;
  if (family() == AF_INET) {
    return reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in*>(&other.storage_)->sin_addr.s_addr;
  }
  if (family() == AF_INET6) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(&other.storage_)->sin6_addr,
                       sizeof(in6_addr)) == 0;
  }
  return false;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Socket Socket::connect(const std::string& host, uint16_t port, Millis timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  int status =
      host.empty() ? EAI_NONAME : ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) {
    throw FtpError(Failure::NameNotResolved, host + ": " + ::gai_strerror(status));
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

  const auto deadline = SteadyClock::now() + timeout;
  int lastError = ECONNREFUSED;
  for (const addrinfo* a = addresses.get(); a; a = a->ai_next) {
    auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now());
    if (left.count() <= 0) {
      lastError = ETIMEDOUT;
      break;
    }
    Socket socket = openSocket(a->ai_family);
    lastError = tryConnect(socket, SocketAddress(a->ai_addr, a->ai_addrlen), left);
    if (lastError == 0) {
      int on = 1;
      ::setsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return socket;
    }
  }
  std::string what = host + " port " + service + ": " + systemText(lastError);
  if (lastError == ETIMEDOUT) throw FtpError(Failure::Timeout, what, lastError);
  throw FtpError(Failure::CannotConnect, what, lastError);
}

Socket Socket::connect(const SocketAddress& address, Millis timeout) {
  Socket socket = openSocket(address.family());
  int error = tryConnect(socket, address, timeout);
  if (error == 0) return socket;
  std::string what = "data connection to " + address.host() + " port " +
                     std::to_string(address.port()) + ": " + systemText(error);
  if (error == ETIMEDOUT) throw FtpError(Failure::Timeout, what, error);
  throw FtpError(Failure::CannotConnect, what, error);
}

void Socket::sendAll(std::string_view data, Millis idle) {
  while (!data.empty()) {
    ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd_, POLLOUT, idle)) throw FtpError(Failure::Timeout, "send: timed out");
      continue;
    }
    throwIoError(errno, "send");
  }
}

void Socket::sendIfPossible(std::string_view data) {
  if (fd_ >= 0) (void)::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::size_t Socket::receiveSome(std::span<char> into, Millis idle) {
  for (;;) {
    ssize_t n = ::recv(fd_, into.data(), into.size(), 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!waitFor(fd_, POLLIN, idle)) throw FtpError(Failure::Timeout, "receive: timed out");
      continue;
    }
    throwIoError(errno, "receive");
  }
}

SocketAddress Socket::peerAddress() const {
  SocketAddress address;
  if (::getpeername(fd_, address.get(), address.lengthPointer()) != 0) {
    throwIoError(errno, "getpeername");
  }
  return address;
}

SocketAddress Socket::localAddress() const {
  SocketAddress address;
  if (::getsockname(fd_, address.get(), address.lengthPointer()) != 0) {
    throwIoError(errno, "getsockname");
  }
  return address;
}

Listener::Listener(SocketAddress local) : socket_(openSocket(local.family())) {
  local.setPort(0);
  if (::bind(socket_.fd(), local.get(), local.length()) != 0 || ::listen(socket_.fd(), 1) != 0) {
    throw FtpError(Failure::CannotConnect, "listen: " + systemText(errno), errno);
  }
}

Socket Listener::accept(const SocketAddress& peerHost, Millis timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<Millis>(deadline - SteadyClock::now());
    if (left.count() <= 0 || !waitFor(socket_.fd(), POLLIN, left)) {
      throw FtpError(Failure::Timeout, "the server did not open the data connection");
    }
    SocketAddress from;
    int fd =
        ::accept4(socket_.fd(), from.get(), from.lengthPointer(), SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
      throwIoError(errno, "accept");
    }
    Socket accepted(fd);
    // Only the server we talk to may deliver our data; anyone else is turned away.
    if (from.sameHost(peerHost)) return accepted;
  }
}

}  // namespace vaxor::ftp
