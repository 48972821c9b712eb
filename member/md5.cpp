/*
 * Computes MD5 digests and the byte forms of UTF-16 text that a member digest is taken over. md5
 * feeds each whole 64-byte block of the input straight into State::block, then builds the padded
 * final one or two blocks in a local buffer. digestBytes turns text into bytes, either through the
 * code page 936 encode table or in the compatibility form. md5Text chains the two and renders the
 * digest as lower-case hex, either whole or as its middle 16 digits.
 */
#include "member/md5.h"

#include <bit>
#include <cstring>

#include "host/encoding/cp936_table.h"

namespace vaxor::member {
namespace {

// The 64 per-step additive constants of MD5, indexed by the step number i in State::block.
constexpr std::array<uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

// Left-rotation amounts, four per round, picked by the round and by the step modulo 4.
constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// The four chaining words, starting from the RFC 1321 initial values; each block call folds 64
// more bytes into them.
struct State {
  uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;

  void block(const uint8_t* p) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
      // Message words are read little-endian whatever the host's byte order, so bytes 01 02 03 04
      // give 0x04030201.
      m[i] = uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16 |
             uint32_t(p[i * 4 + 3]) << 24;
    }
    uint32_t A = a, B = b, C = c, D = d;
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      switch (i / 16) {
        case 0: f = (B & C) | (~B & D); g = i; break;
        case 1: f = (D & B) | (~D & C); g = (5 * i + 1) % 16; break;
        case 2: f = B ^ C ^ D; g = (3 * i + 5) % 16; break;
        default: f = C ^ (B | ~D); g = (7 * i) % 16; break;
      }
      // The rotation index is round*4 + i%4; for i = 17 that is 4 + 1 = 5, which gives a rotation
      // of 9.
      uint32_t rotated = std::rotl(A + f + kSine[i] + m[g], kShift[(i / 16) * 4 + i % 4]);
      A = D;
      D = C;
      C = B;
      B = B + rotated;
    }
    // Adding the working words back (mod 2^32) chains this block onto the state that the earlier
    // blocks left.
    a += A;
    b += B;
    c += C;
    d += D;
  }
};

}  // namespace

std::array<uint8_t, 16> md5(std::string_view bytes) {
  State s;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // Rounds down to whole blocks: for 100 bytes, whole is 64 and the remaining 36 bytes go into
  // tail.
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t i = 0; i < whole; i += 64) s.block(p + i);
  // The completion: 0x80, zeros up to 56 mod 64, then the length in bits, little-endian.
  uint8_t tail[128] = {};
  std::size_t rest = bytes.size() - whole;
  std::memcpy(tail, p + whole, rest);
  tail[rest] = 0x80;
  // With 56 or more leftover bytes, the 0x80 and the 8-byte length no longer fit in one block. So
  // 60 leftover bytes give a 128-byte tail with the length at bytes 120 to 127, while 36 give a
  // 64-byte tail with the length at bytes 56 to 63.
  std::size_t tailSize = rest < 56 ? 64 : 128;
  uint64_t bits = uint64_t(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = uint8_t(bits >> (8 * i));
  for (std::size_t i = 0; i < tailSize; i += 64) s.block(tail + i);

  std::array<uint8_t, 16> out;
  uint32_t words[4] = {s.a, s.b, s.c, s.d};
  for (int w = 0; w < 4; ++w) {
    // The words are written out in the order a, b, c, d, each low byte first.
    for (int i = 0; i < 4; ++i) out[w * 4 + i] = uint8_t(words[w] >> (8 * i));
  }
  return out;
}

std::string digestBytes(std::u16string_view text, bool compatibility) {
  std::string bytes;
  if (compatibility) {
    // Builds the UTF-16LE form, two bytes per character, and the resize keeps only the first
    // text.size() bytes: u"ab" gives 'a', 0, 'b', 0, which is cut to 'a', 0.
    for (char16_t c : text) {
      bytes += char(c & 0xFF);
      bytes += char(c >> 8);
    }
    bytes.resize(text.size());
    return bytes;
  }
  const auto& encode = cp936::tables().encode;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    // encode maps each UTF-16 code unit to its code page 936 code or to kNone. Only codes above
    // 0xFF are written as two bytes, lead byte first; unmapped and single-byte characters give the
    // low byte of the UTF-16 unit itself.
    uint16_t code = encode[c];
    if (code != cp936::kNone && code > 0xFF) {
      bytes += char(code >> 8);
      bytes += char(code & 0xFF);
    } else {
      bytes += char(c & 0xFF);
    }
  }
  return bytes;
}

std::u16string md5Text(std::u16string_view text, bool full, bool compatibility) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  auto digest = md5(digestBytes(text, compatibility));
  std::u16string hex;
  hex.reserve(32);
  for (uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  // The short form is hex digits 8 to 23 counting from zero, which are digest bytes 4 to 11.
  return full ? hex : hex.substr(8, 16);
}

}  // namespace vaxor::member
