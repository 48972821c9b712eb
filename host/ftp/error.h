#pragma once
// Failures of the FTP transport. The transport throws them; the page-facing FTP object turns them
// into its error state, so every kind here must stay distinguishable to that mapping.

#include <stdexcept>
#include <string>

namespace vaxor::ftp {

enum class Failure {
  ServerReply,         // the server refused with a 4xx or 5xx reply, kept in reply()
  Timeout,             // a connection, reply or data block did not come within the time limit
  NameNotResolved,     // the server name has no address
  CannotConnect,       // no address of the server accepted a connection
  ConnectionClosed,    // the server closed a connection before the exchange was complete
  ConnectionReset,     // a connection was reset
  BadReply,            // the server broke the protocol (unreadable or unexpected reply)
  InvalidArgument,     // a name holding CR, LF or NUL; never sent
  TransferInProgress,  // a command while a remote file is open on the connection
  NotConnected,        // a command on a connection that is closed
  LocalFile,           // a local file could not be read or written; systemError() holds errno
};

// One reply of the server: its code and its text as sent, lines joined by CR LF, without the line
// end of the last line.
struct Reply {
  int code = 0;
  std::string text;
};

class FtpError : public std::runtime_error {
 public:
  FtpError(Failure failure, const std::string& what, int systemError = 0)
      : std::runtime_error(what), failure_(failure), systemError_(systemError) {}
  explicit FtpError(Reply reply)
      : std::runtime_error(reply.text), failure_(Failure::ServerReply), reply_(std::move(reply)) {}

  Failure failure() const { return failure_; }
  const Reply& reply() const { return reply_; }
  int systemError() const { return systemError_; }

 private:
  Failure failure_;
  Reply reply_;
  int systemError_ = 0;
};

}  // namespace vaxor::ftp
