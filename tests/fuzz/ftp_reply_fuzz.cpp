// What an FTP server sends on the control connection: replies of one or several lines, read
// through a real socket as the transport reads them, and the values that passive-mode and
// directory replies carry.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "host/ftp/control.h"
#include "host/ftp/replies.h"
#include "tests/fuzz/harness.h"

using namespace vaxor;

namespace {

void readValues(const ftp::Reply& reply) {
  if (reply.code < 0 || reply.code > 999) std::abort();
  try {
    (void)ftp::parseEpsvPort(reply.text);
  } catch (const ftp::FtpError&) {
  }
  try {
    if (ftp::parsePasvPort(reply.text) == 0) std::abort();
  } catch (const ftp::FtpError&) {
  }
  try {
    (void)ftp::parseDirectoryReply(reply.text);
  } catch (const ftp::FtpError&) {
  }
}

}  // namespace

VAXOR_FUZZ_HARNESS(ftp_reply) {
  // The whole input is written before it is read, so it must fit the socket's buffers; a reply
  // is bounded at 64 KiB anyway.
  input = input.substr(0, 96 * 1024);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  ftp::ControlChannel channel(ftp::Socket(ends[0]), ftp::Millis(1000));
  int size = static_cast<int>(input.size()) + 4096;
  setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  for (std::string_view left = input; !left.empty();) {
    ssize_t sent = write(ends[1], left.data(), left.size());
    if (sent <= 0) std::abort();
    left.remove_prefix(static_cast<std::size_t>(sent));
  }
  close(ends[1]);
  try {
    for (;;) readValues(channel.readReply());
  } catch (const ftp::FtpError&) {
    // The end of the input, or a reply the transport refuses.
  }
}
