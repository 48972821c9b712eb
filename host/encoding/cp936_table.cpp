/*
 * Builds the code page 936 lookup tables lazily, once per process, by asking iconv about every
 * UTF-16 unit and every double-byte code. IconvHandle wraps one conversion descriptor and converts
 * one unit at a time. build() fills encode from UTF-16LE to CP936 and decode the other way,
 * leaving kNone and U+FFFD wherever the converter fails. tables() runs build() under
 * std::call_once and returns the shared result.
 */
#include "host/encoding/cp936_table.h"

#include <iconv.h>

#include <memory>
#include <mutex>

namespace vaxor::cp936 {
namespace {

struct IconvHandle {
  iconv_t cd;
  IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  // Converts one unit of input; returns the number of output bytes, or 0 on failure.
  std::size_t convert(const char* in, std::size_t inLen, char* out, std::size_t outCap) {
    // Resetting the shift state first keeps a failed conversion from affecting the next unit.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t outLeft = outCap;
    if (iconv(cd, &inPtr, &inLen, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return 0;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return 0;
    return outCap - outLeft;
  }
};

std::unique_ptr<Tables> build() {
  auto t = std::make_unique<Tables>();
  t->encode.fill(kNone);
  t->decode.fill(u'\uFFFD');
  IconvHandle enc("CP936", "UTF-16LE");
  IconvHandle dec("UTF-16LE", "CP936");
  // When either converter cannot be opened, the tables are returned unfilled: all kNone and
  // U+FFFD, with no error.
  if (!enc.ok() || !dec.ok()) return t;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    unsigned char out[8];
    std::size_t n = enc.convert(in, 2, reinterpret_cast<char*>(out), sizeof out);
    if (n == 1) {
      t->encode[c] = out[0];
    } else if (n == 2) {
      // A two-byte result is stored with the lead byte high, so bytes B0 A1 give 0xB0A1, the same
      // key layout that decode uses.
      t->encode[c] = static_cast<uint16_t>(out[0] << 8 | out[1]);
    }
  }
  for (uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
    for (uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8];
      // Only results of exactly one UTF-16 unit are kept; a code that needs a surrogate pair stays
      // U+FFFD.
      if (dec.convert(in, 2, out, sizeof out) == 2) {
        t->decode[lead << 8 | trail] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                                             static_cast<unsigned char>(out[1])
                                                                 << 8);
      }
    }
  }
  return t;
}

}  // namespace

const Tables& tables() {
  static std::once_flag once;
  static std::unique_ptr<Tables> built;
  std::call_once(once, [] { built = build(); });
  return *built;
}

}  // namespace vaxor::cp936
