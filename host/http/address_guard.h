#pragma once
// Which peer addresses a fetch may connect to when non-public networks are not allowed.

#include <sys/socket.h>

namespace vaxor::http {

// False for loopback, private (RFC 1918, unique local), link-local, shared (carrier NAT),
// unspecified, benchmark, multicast and reserved addresses, IPv4 ones also when written as
// IPv4-mapped or NAT64 IPv6 addresses; true for everything else.
bool isPublicAddress(const sockaddr* address);

}  // namespace vaxor::http
