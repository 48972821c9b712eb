#pragma once
// Code page 936 as two lookup tables, built once from the C library's converter so that the
// hot paths (page writing, display widths) cost one table lookup per character.

#include <array>
#include <cstdint>

namespace vaxor::cp936 {

inline constexpr uint16_t kNone = 0xFFFF;

struct Tables {
  // UTF-16 unit -> code page byte or double-byte code (lead << 8 | trail); kNone if unencodable.
  std::array<uint16_t, 65536> encode;
  // Double-byte code -> UTF-16 unit; 0xFFFD where the code page has no character.
  std::array<char16_t, 65536> decode;
};

const Tables& tables();

}  // namespace vaxor::cp936
