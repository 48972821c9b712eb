/*
 * Escapes text for a quoted script string or for element content in one pass, character by
 * character, so the output grows only where a character is replaced.
 */
#include "frame/script_strings.h"

namespace vaxor::frame {

std::u16string scriptStringText(std::u16string_view text, char16_t quote) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      // With the default quote, the text it's a\b becomes it\'s a\\b.
      case u'\\':
        out += u"\\\\";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\n':
        out += u"\\n";
        break;
      // Line ends to a script parser too, though not to a person.
      case u'\u2028':
        out += u"\\u2028";
        break;
      case u'\u2029':
        out += u"\\u2029";
        break;
      default:
        // Only the chosen quote is escaped. With the default, a double quote passes unchanged, so
        // the result fits only a single-quoted string.
        if (c == quote) out += u'\\';
        out += c;
    }
  }
  return out;
}

std::u16string markupText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'<') {
      out += u"&lt;";
    } else if (c == u'>') {
      out += u"&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vaxor::frame
