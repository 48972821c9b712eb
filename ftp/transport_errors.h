#pragma once
// The error state that the FTP object shows for a failure of our transport. Pages and mirroring
// read these numbers, so they are the numbers the legacy platform's FTP functions gave:
//
//   the server refused (4xx, 5xx)     12003, replaced by the reply's own code and words (below)
//   time limit passed                 12002  ERROR_INTERNET_TIMEOUT
//   server name has no address        12007  ERROR_INTERNET_NAME_NOT_RESOLVED
//   no connection to the server       12029  ERROR_INTERNET_CANNOT_CONNECT
//   connection closed by the server   12030  ERROR_INTERNET_CONNECTION_ABORTED
//   connection reset                  12031  ERROR_INTERNET_CONNECTION_RESET
//   server broke the protocol         12004  ERROR_INTERNET_INTERNAL_ERROR
//   a remote file is open             12110  ERROR_FTP_TRANSFER_IN_PROGRESS
//   name with CR, LF or NUL, or a character code page 936 cannot hold, or a transfer type that
//   is neither text nor binary        87     ERROR_INVALID_PARAMETER
//   no connection for a listing       6      ERROR_INVALID_HANDLE
//   local file: missing 2, folder missing 3, access denied 5, exists 80, disk full 112, name too
//   long 206, anything else 31 (ERROR_GEN_FAILURE)
//
// Only a server refusal has a description: the reply after its code and one separator, so that
// "550 Permission denied." gives 550 and "Permission denied.". Every other failure has "".

#include <cstdint>
#include <string>
#include <string_view>

#include "host/ftp/error.h"

namespace vaxor::aspftp {

inline constexpr int32_t kInvalidHandle = 6;
inline constexpr int32_t kInvalidParameter = 87;
inline constexpr int32_t kIncorrectHandleType = 12018;  // reading a file open for writing

struct ErrorState {
  int32_t number = 0;
  std::u16string description;
};

ErrorState describeFailure(const ftp::FtpError& error);
// The error state of a server reply, read the way the legacy object read the platform's text of
// the last reply: its leading number and what follows that number and one separator.
ErrorState describeReply(std::u16string_view reply);

}  // namespace vaxor::aspftp
