#pragma once
// The member digest: MD5 (RFC 1321) over the bytes that a text stands for in code page 936, in
// the two forms the member tables and the portal store (32 hex digits, or the 16 in the middle).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vaxor::member {

// RFC 1321 over raw bytes.
std::array<uint8_t, 16> md5(std::string_view bytes);

// The bytes a text is digested as. Normally each character that code page 936 holds in two bytes
// gives those two bytes, lead byte first, and every other character the low byte of its code.
// The compatibility form (`compatibility` true) gives the first n bytes of the text's UTF-16
// little-endian form, n being its number of characters.
std::string digestBytes(std::u16string_view text, bool compatibility = false);

// Lower-case hex digits of the digest of `text`: all 32 when `full`, else characters 9 to 24.
std::u16string md5Text(std::u16string_view text, bool full, bool compatibility = false);

// The 16-character form, which the member tables store.
inline std::u16string md5Short(std::u16string_view text) {
  return md5Text(text, false);
}

}  // namespace vaxor::member
