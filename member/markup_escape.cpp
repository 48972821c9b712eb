#include "member/markup_escape.h"

namespace vaxor::member {
namespace {

bool isAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c) {
  return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the character reference at the start of `s` ("&lt;", "&#39;", "&#x4E2D;"), or 0.
std::size_t referenceLength(std::u16string_view s) {
  // Starts at 1, past the "&". A numeric reference takes up to 8 decimal or hex digits, a named
  // one up to 32 letters or digits, and either needs ";" right after: "&#39;x" gives 5, "&#x;" and
  // "&amp" without ";" give 0.
  std::size_t i = 1;
  if (i < s.size() && s[i] == u'#') {
    ++i;
    bool hex = i < s.size() && (s[i] == u'x' || s[i] == u'X');
    if (hex) ++i;
    std::size_t digits = i;
    while (i < s.size() && i - digits < 8 && (hex ? isHexDigit(s[i]) : isDigit(s[i]))) ++i;
    if (i == digits) return 0;
  } else {
    std::size_t letters = i;
    while (i < s.size() && i - letters < 32 && (isAsciiLetter(s[i]) || isDigit(s[i]))) ++i;
    if (i == letters) return 0;
  }
  return i < s.size() && s[i] == u';' ? i + 1 : 0;
}

void appendHex4(std::u16string& out, char16_t c) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
}

}  // namespace

std::u16string escapeMarkup(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    switch (c) {
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&#39;"; break;
      case u'&': {
        // "a&b" becomes "a&amp;b" while "&lt;" is copied as it is; i moves by n - 1 because the
        // loop adds the last 1.
        std::size_t n = referenceLength(text.substr(i));
        if (n == 0) {
          out += u"&amp;";
        } else {
          out.append(text.substr(i, n));
          i += n - 1;
        }
        break;
      }
      default: out += c;
    }
  }
  return out;
}

std::u16string escapeScriptString(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'\\': out += u"\\\\"; break;
      case u'\'': out += u"\\'"; break;
      case u'"': out += u"\\\""; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'<':
      case u'>':
      case u'&':
      // U+2028 and U+2029 are escaped like the other line terminators, so they cannot break the
      // string.
      case u'\u2028':
      case u'\u2029': appendHex4(out, c); break;
      default:
        if (c < 0x20) {
          appendHex4(out, c);
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace vaxor::member
