#pragma once
// How the segmenter sorts characters: by their code in the system's code page 936 read as an
// unsigned 16-bit number, the way the dictionaries' authors saw their text. Characters the code
// page cannot hold read as "?", a single-byte separator.

#include <array>
#include <cstdint>

namespace vaxor::segment {

enum class CharClass : uint8_t {
  SingleByte,  // codes below 129: ASCII (and the code page's single 0x80)
  Symbol,      // 129 to below 0xB0A1: punctuation, symbol rows, full-width forms, GBK's own rows
  Chinese,     // 0xB0A1 to below 0xF8FF: the Chinese characters
  Dropped,     // 0xF8FF and above
};

// The class of every UTF-16 unit, and whether a single-byte one is a word character (ASCII
// letters and digits and @ . % # : / \ &), worked out once from the code page.
struct CharKind {
  CharClass charClass;
  bool wordByte;
};
const std::array<CharKind, 65536>& charKinds();

inline CharKind kindOf(char16_t c) {
  static const std::array<CharKind, 65536>& kinds = charKinds();
  return kinds[c];
}
inline CharClass classOf(char16_t c) {
  return kindOf(c).charClass;
}

// The character's code page 936 code as an unsigned number; 63 ("?") when it has none.
uint16_t codePageCode(char16_t c);

}  // namespace vaxor::segment
