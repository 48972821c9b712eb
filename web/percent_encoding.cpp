/*
 * Converts between bytes and "%XX" escapes. Both decoders share decodeInto and differ only in what
 * a malformed escape does. The encoder works byte by byte and writes upper-case hex digits.
 */
#include "web/percent_encoding.h"

namespace vaxor::web {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes; a malformed escape is kept (lenient) or ends the decoding (strict).
bool decodeInto(std::string_view text, bool plusIsSpace, bool lenient, std::string& out) {
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both hex digits must be there, so "%4" at the end of the text is malformed, and so is
      // "%zz".
      int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
      int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
      if (high >= 0 && low >= 0) {
        // Example: "%4A" gives the byte 0x4A.
        out.push_back(static_cast<char>(high << 4 | low));
        i += 2;
        continue;
      }
      if (!lenient) return false;
      // Lenient decoding keeps the "%" and goes on with the next character, so "%zz" stays "%zz".
      out.push_back(c);
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  if (!decodeInto(text, plusIsSpace, false, out)) return std::nullopt;
  return out;
}

std::string percentDecodeLenient(std::string_view text, bool plusIsSpace) {
  std::string out;
  decodeInto(text, plusIsSpace, true, out);
  return out;
}

std::string percentEncode(std::string_view bytes, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    // A space becomes "%20", never "+", and the byte 0xE4 becomes "%E4". keep lets a caller, such
    // as path encoding, leave "/" as it is.
    bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' ||
                 keep.find(c) != std::string_view::npos;
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

}  // namespace vaxor::web
