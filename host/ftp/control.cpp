/*
 * Implements line framing and reply parsing for the control connection, plus the argument check
 * that every sent command passes through. readLine pulls socket data into buffer_ and returns one
 * line per call, keeping any bytes after it for later calls. readReply builds one Reply from one
 * line or from a multi-line block.
 */
#include "host/ftp/control.h"

#include <array>

namespace vaxor::ftp {
namespace {

constexpr std::size_t kMaxLine = 8 * 1024;
constexpr std::size_t kMaxReply = 64 * 1024;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool startsWithCode(std::string_view line) {
  return line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]);
}

[[noreturn]] void badReply(std::string_view line) {
  throw FtpError(Failure::BadReply, "unreadable reply: " + std::string(line.substr(0, 80)));
}

}  // namespace

void checkArgument(std::string_view argument) {
  // The explicit length of 3 keeps the NUL in the set; a view built from the literal alone would
  // end before it.
  if (argument.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    throw FtpError(Failure::InvalidArgument, "a name may not hold a line break or a NUL");
  }
}

void ControlChannel::send(std::string_view command) {
  checkArgument(command);
  if (!socket_.valid()) throw FtpError(Failure::NotConnected, "not connected");
  std::string line(command);
  line += "\r\n";
  socket_.sendAll(line, idle_);
}

std::string ControlChannel::readLine() {
  for (;;) {
    std::size_t end = buffer_.find('\n', consumed_);
    if (end != std::string::npos) {
      std::string line = buffer_.substr(consumed_, end - consumed_);
      consumed_ = end + 1;
      // A bare LF also ends a line, and at most one trailing CR is removed.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    // Checked before each receive, so an unterminated line grows to at most about kMaxLine plus
    // one 4096-byte chunk before it is refused.
    if (buffer_.size() - consumed_ > kMaxLine) badReply(buffer_.substr(consumed_));
    // Consumed lines are erased only when more data is needed, so several lines from one chunk
    // cost a single erase.
    buffer_.erase(0, consumed_);
    consumed_ = 0;
    if (!socket_.valid()) throw FtpError(Failure::NotConnected, "not connected");
    std::array<char, 4096> chunk;
    std::size_t n = socket_.receiveSome(chunk, idle_);
    if (n == 0) throw FtpError(Failure::ConnectionClosed, "the server closed the connection");
    buffer_.append(chunk.data(), n);
  }
}

Reply ControlChannel::readReply() {
  std::string first = readLine();
  // A fourth character, if any, must be a space or a hyphen; a bare '200' is accepted as a
  // complete reply.
  if (!startsWithCode(first) || (first.size() > 3 && first[3] != ' ' && first[3] != '-')) {
    badReply(first);
  }
  // '230 OK' yields code 230, with the whole line kept as the text.
  Reply reply{(first[0] - '0') * 100 + (first[1] - '0') * 10 + (first[2] - '0'), first};
  if (first.size() > 3 && first[3] == '-') {
    // A multi-line reply ends with the line that repeats the code followed by a space (or
    // nothing); lines in between may look like anything, including other codes.
    const std::string_view code = std::string_view(first).substr(0, 3);
    for (;;) {
      std::string line = readLine();
      reply.text += "\r\n";
      reply.text += line;
      // The limit applies to the joined text as a whole, not to each line.
      if (reply.text.size() > kMaxReply) badReply(first);
      if (line.compare(0, 3, code) == 0 && (line.size() == 3 || line[3] == ' ')) break;
    }
  }
  return reply;
}

}  // namespace vaxor::ftp
