#pragma once
// The control connection of an FTP session: commands out, replies in, each reply read whole
// (multi-line replies included) and bounded in size so that a misbehaving server cannot make us
// buffer without end.

#include <string>
#include <string_view>

#include "host/ftp/error.h"
#include "host/ftp/socket.h"

namespace vaxor::ftp {

class ControlChannel {
 public:
  ControlChannel(Socket socket, Millis idle) : socket_(std::move(socket)), idle_(idle) {}

  // Sends one command line; the line end is added here. Throws InvalidArgument, before sending
  // anything, when the line holds CR, LF or NUL.
  void send(std::string_view command);
  // Reads the next complete reply.
  Reply readReply();
  // Sends one command and reads its reply.
  Reply exchange(std::string_view command) {
    send(command);
    return readReply();
  }

  const Socket& socket() const { return socket_; }
  Socket& socket() { return socket_; }
  Millis idle() const { return idle_; }

 private:
  std::string readLine();

  Socket socket_;
  Millis idle_;
  std::string buffer_;
  std::size_t consumed_ = 0;
};

// Throws InvalidArgument when a name or argument cannot travel on the control connection.
void checkArgument(std::string_view argument);

}  // namespace vaxor::ftp
