#pragma once
// How the segmenter sorts characters: by their code in the system's code page 936 read as an
// unsigned 16-bit number, the way the dictionaries' authors saw their text. Characters the code
// page cannot hold read as "?", a single-byte separator.

#include <cstdint>

namespace vaxor::segment {

enum class CharClass : uint8_t {
  SingleByte,  // codes below 129: ASCII (and the code page's single 0x80)
  Symbol,      // 129 to below 0xB0A1: punctuation, symbol rows, full-width forms, GBK's own rows
  Chinese,     // 0xB0A1 to below 0xF8FF: the Chinese characters
  Dropped,     // 0xF8FF and above
};

// The character's code page 936 code as an unsigned number; 63 ("?") when it has none.
uint16_t codePageCode(char16_t c);
CharClass classOf(char16_t c);
// Whether a single-byte code is a word character: ASCII letters and digits and @ . % # : / \ &.
bool isWordByte(uint16_t code);
// Whether a character stored in two bytes by the code page: a symbol, Chinese or dropped one.
inline bool isDoubleByte(char16_t c) {
  return codePageCode(c) >= 129;
}

}  // namespace vaxor::segment
