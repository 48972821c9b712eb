#include "host/http/address_guard.h"

#include <netinet/in.h>

#include <cstdint>
#include <cstring>

namespace vaxor::http {
namespace {

bool isPublicV4(uint32_t a) {  // host byte order
  auto in = [a](uint32_t net, int bits) {
    return bits == 0 || (a >> (32 - bits)) == (net >> (32 - bits));
  };
  return !(in(0x00000000, 8)        // "this" network
           || in(0x0A000000, 8)     // 10/8
           || in(0x64400000, 10)    // 100.64/10 shared address space
           || in(0x7F000000, 8)     // loopback
           || in(0xA9FE0000, 16)    // link-local
           || in(0xAC100000, 12)    // 172.16/12
           || in(0xC0000000, 24)    // IETF protocol assignments
           || in(0xC0000200, 24)    // TEST-NET-1
           || in(0xC0A80000, 16)    // 192.168/16
           || in(0xC6120000, 15)    // benchmarking
           || in(0xC6336400, 24)    // TEST-NET-2
           || in(0xCB007100, 24)    // TEST-NET-3
           || in(0xE0000000, 4)     // multicast
           || in(0xF0000000, 4));   // reserved and broadcast
}

uint32_t v4At(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

bool isPublicV6(const uint8_t* b) {
  static constexpr uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  static constexpr uint8_t kNat64[12] = {0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0};
  if (std::memcmp(b, kMapped, 12) == 0 || std::memcmp(b, kNat64, 12) == 0) {
    return isPublicV4(v4At(b + 12));
  }
  bool zeroPrefix = true;
  for (int i = 0; i < 15; ++i) zeroPrefix = zeroPrefix && b[i] == 0;
  if (zeroPrefix) return false;                        // :: and ::1
  if ((b[0] & 0xFE) == 0xFC) return false;             // unique local fc00::/7
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;  // link-local fe80::/10
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;  // old site-local fec0::/10
  if (b[0] == 0xFF) return false;                      // multicast
  if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0D && b[3] == 0xB8) return false;  // docs
  return true;
}

}  // namespace

bool isPublicAddress(const sockaddr* address) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return isPublicV4(ntohl(v4->sin_addr.s_addr));
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return isPublicV6(v6->sin6_addr.s6_addr);
  }
  return false;
}

}  // namespace vaxor::http
