#pragma once
// Whether an address that a browser sent (a referring page) points at this site, so that the
// member pages send nobody elsewhere through a remembered address.

#include <string_view>

namespace vaxor::member {

// True for an absolute "http://" or "https://" address whose host and port are the server's own
// (SERVER_NAME and SERVER_PORT; the scheme's default port when the address names none). User
// information ("user@host"), backslashes, blanks and control characters make it false.
bool isAddressOfServer(std::u16string_view url, std::u16string_view serverName,
                       std::u16string_view serverPort);

}  // namespace vaxor::member
