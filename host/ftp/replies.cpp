#include "host/ftp/replies.h"

#include <array>

#include "host/ftp/error.h"

namespace vaxor::ftp {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

uint16_t parseEpsvPort(const std::string& text) {
  std::size_t open = text.find('(');
  if (open != std::string::npos && open + 4 < text.size()) {
    char d = text[open + 1];
    if (text[open + 2] == d && text[open + 3] == d) {
      unsigned long port = 0;
      std::size_t i = open + 4;
      for (; i < text.size() && isDigit(text[i]) && port <= 65535; ++i) {
        port = port * 10 + static_cast<unsigned long>(text[i] - '0');
      }
      if (i < text.size() && text[i] == d && i > open + 4 && port > 0 && port <= 65535) {
        return static_cast<uint16_t>(port);
      }
    }
  }
  throw FtpError(Failure::BadReply, "unreadable EPSV reply: " + text.substr(0, 80));
}

uint16_t parsePasvPort(const std::string& text) {
  for (std::size_t start = 4; start < text.size(); ++start) {
    if (!isDigit(text[start]) || isDigit(text[start - 1])) continue;
    std::array<unsigned, 6> numbers{};
    std::size_t i = start;
    std::size_t count = 0;
    for (; count < numbers.size(); ++count) {
      std::size_t digits = 0;
      for (; i < text.size() && isDigit(text[i]) && digits < 3; ++i, ++digits) {
        numbers[count] = numbers[count] * 10 + static_cast<unsigned>(text[i] - '0');
      }
      if (digits == 0 || numbers[count] > 255) break;
      if (count + 1 < numbers.size()) {
        if (i >= text.size() || text[i] != ',') break;
        ++i;
      }
    }
    if (count == numbers.size()) {
      unsigned port = numbers[4] * 256 + numbers[5];
      if (port > 0) return static_cast<uint16_t>(port);
    }
  }
  throw FtpError(Failure::BadReply, "unreadable PASV reply: " + text.substr(0, 80));
}

std::string parseDirectoryReply(const std::string& text) {
  std::size_t open = text.find('"');
  if (open == std::string::npos) return text.size() > 4 ? text.substr(4) : std::string();
  std::string path;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      if (i + 1 < text.size() && text[i + 1] == '"') {
        path += '"';
        ++i;
        continue;
      }
      return path;
    }
    path += text[i];
  }
  throw FtpError(Failure::BadReply, "unreadable directory reply: " + text.substr(0, 80));
}

}  // namespace vaxor::ftp
