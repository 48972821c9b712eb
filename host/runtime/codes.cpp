// Character codes. Chr and Asc speak the system's code page 936, where a double-byte character
// is the code lead * 256 + trail; ChrW and AscW speak UTF-16 units. Both Asc forms answer a
// 16-bit signed Integer as the runtime did, so codes from &H8000 up come out negative.

#include <cstdint>

#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

// -32768..65535, the negative half standing for the upper codes.
uint16_t unitCode(int32_t code) {
  if (code < INT16_MIN || code > UINT16_MAX) throw ScriptError(err::InvalidCall);
  return static_cast<uint16_t>(code);
}

int32_t asInteger(uint16_t code) {
  return static_cast<int16_t>(code);
}

char16_t firstUnit(std::u16string_view s) {
  if (s.empty()) throw ScriptError(err::InvalidCall);
  return s.front();
}

}  // namespace

std::u16string Chr(int32_t code) {
  const uint16_t value = unitCode(code);
  if (value < 0x80) return std::u16string(1, static_cast<char16_t>(value));
  std::string bytes;
  if (value > 0xFF) bytes.push_back(static_cast<char>(value >> 8));
  bytes.push_back(static_cast<char>(value & 0xFF));
  std::u16string decoded = decodeText(bytes, kDefaultCharset);
  // A lone lead byte or an unassigned pair is no character of the code page.
  if (decoded.size() != 1 || decoded[0] == u'\uFFFD') throw ScriptError(err::InvalidCall);
  return decoded;
}

int32_t Asc(std::u16string_view s) {
  const char16_t c = firstUnit(s);
  if (c < 0x80) return c;
  const std::string bytes =
      encodeText(std::u16string_view(&c, 1), kDefaultCharset, Unencodable::QuestionMark);
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  if (bytes.size() != 2) return u'?';
  return asInteger(static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                         static_cast<unsigned char>(bytes[1])));
}

std::u16string ChrW(int32_t code) {
  return std::u16string(1, static_cast<char16_t>(unitCode(code)));
}

int32_t AscW(std::u16string_view s) {
  return asInteger(firstUnit(s));
}

std::u16string Hex(int64_t n) {
  // The runtime converts to a Long first, so negative numbers print in 32-bit two's complement.
  if (n < INT32_MIN || n > INT32_MAX) throw ScriptError(err::Overflow);
  auto value = static_cast<uint32_t>(n);
  char16_t digits[8];
  std::size_t count = 0;
  do {
    digits[count++] = u"0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::u16string out(count, u'0');
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return out;
}

}  // namespace vaxor::rt
