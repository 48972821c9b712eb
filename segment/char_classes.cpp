/*
 * Builds, once, a table giving every UTF-16 unit its segmenter class and word-byte flag by mapping
 * the unit to its code page 936 code and sorting that code into ranges; codePageCode serves both
 * the table and other callers.
 */
#include "segment/char_classes.h"

#include <memory>

#include "host/encoding/cp936_table.h"

namespace vaxor::segment {
namespace {

bool isWordByte(uint16_t code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
      (code >= 'a' && code <= 'z')) {
    return true;
  }
  switch (code) {
    case '@': case '.': case '%': case '#': case ':': case '/': case '\\': case '&':
      return true;
    default:
      return false;
  }
}

CharClass classOfCode(uint16_t code) {
  // The ranges are half-open and tested in order, so 0x80 is still SingleByte, 0xB0A0 is Symbol
  // and 0xB0A1 is Chinese.
  if (code < 129) return CharClass::SingleByte;
  if (code < 0xB0A1) return CharClass::Symbol;
  if (code < 0xF8FF) return CharClass::Chinese;
  return CharClass::Dropped;
}

}  // namespace

uint16_t codePageCode(char16_t c) {
  if (c < 0x80) return c;
  // Held once: asking the table module each time costs a lock.
  static const std::array<uint16_t, 65536>& encode = cp936::tables().encode;
  const uint16_t code = encode[c];
  // A unit the code page lacks becomes '?' (63), which is single-byte but not a word byte, so it
  // separates words.
  return code == cp936::kNone ? uint16_t{'?'} : code;
}

const std::array<CharKind, 65536>& charKinds() {
  static const std::unique_ptr<const std::array<CharKind, 65536>> kinds = [] {
    auto table = std::make_unique<std::array<CharKind, 65536>>();
    for (uint32_t c = 0; c < 65536; ++c) {
      const uint16_t code = codePageCode(static_cast<char16_t>(c));
      (*table)[c] = {classOfCode(code), code < 129 && isWordByte(code)};
    }
    return table;
  }();
  return *kinds;
}

}  // namespace vaxor::segment
