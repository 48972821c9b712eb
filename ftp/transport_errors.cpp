/*
 * Turns FTP client failures into an ErrorState of number and description. A server reply is
 * decoded and parsed for its leading code and the text after it. A local file failure maps its
 * errno to a fixed number. Every other transport failure maps to its own fixed number, and
 * unlisted cases fall back to 31.
 */
#include "ftp/transport_errors.h"

#include <cerrno>
#include <limits>

#include "host/encoding.h"

namespace vaxor::aspftp {
namespace {

// Any errno not listed here yields 31.
int32_t localFileNumber(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return 5;
    case EEXIST:
      return 80;
    case ENOSPC:
    case EDQUOT:
      return 112;
    case ENAMETOOLONG:
      return 206;
    default:
      return 31;
  }
}

int32_t transportNumber(ftp::Failure failure) {
  using ftp::Failure;
  switch (failure) {
    case Failure::ServerReply:
      return 12003;
    case Failure::Timeout:
      return 12002;
    case Failure::NameNotResolved:
      return 12007;
    case Failure::CannotConnect:
      return 12029;
    case Failure::ConnectionClosed:
    case Failure::NotConnected:
      return 12030;
    case Failure::ConnectionReset:
      return 12031;
    case Failure::BadReply:
      return 12004;
    case Failure::TransferInProgress:
      return 12110;
    case Failure::InvalidArgument:
      return kInvalidParameter;
    case Failure::LocalFile:
      break;
  }
  // LocalFile and any value outside the listed cases end here; describeFailure handles LocalFile
  // itself before calling this.
  return 31;
}

// The leading number of a text: blanks skipped, an optional sign, digits up to the first other
// character; 0 when there is none.
int32_t leadingNumber(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // A value past the 32-bit maximum yields 0 rather than a clipped number, so "-2147483648" also
    // gives 0.
    if (value > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

ErrorState describeReply(std::u16string_view reply) {
  // Anything from the first NUL onward is dropped.
  reply = reply.substr(0, reply.find(u'\0'));
  ErrorState state{leadingNumber(reply), {}};
  std::string digits = std::to_string(state.number);
  std::u16string code(digits.begin(), digits.end());
  std::size_t at = reply.find(code);
  // The description starts one character after the code; where the code cannot be found, the
  // count starts from the beginning of the reply.
  std::size_t start = at == std::u16string_view::npos ? code.size() : at + code.size() + 1;
  // When start is at or past the end, the description stays empty; for the reply "226", start is 4
  // against a length of 3.
  if (start < reply.size()) state.description = reply.substr(start);
  return state;
}

ErrorState describeFailure(const ftp::FtpError& error) {
  if (error.failure() == ftp::Failure::ServerReply) {
    // The reply bytes are decoded with the default charset before they are parsed.
    return describeReply(decodeText(error.reply().text, kDefaultCharset));
  }
  if (error.failure() == ftp::Failure::LocalFile) {
    return {localFileNumber(error.systemError()), {}};
  }
  return {transportNumber(error.failure()), {}};
}

}  // namespace vaxor::aspftp
