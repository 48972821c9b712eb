#include "segment/char_classes.h"

#include "host/encoding/cp936_table.h"

namespace vaxor::segment {

uint16_t codePageCode(char16_t c) {
  if (c < 0x80) return c;
  const uint16_t code = cp936::tables().encode[c];
  return code == cp936::kNone ? uint16_t{'?'} : code;
}

CharClass classOf(char16_t c) {
  const uint16_t code = codePageCode(c);
  if (code < 129) return CharClass::SingleByte;
  if (code < 0xB0A1) return CharClass::Symbol;
  if (code < 0xF8FF) return CharClass::Chinese;
  return CharClass::Dropped;
}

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

}  // namespace vaxor::segment
