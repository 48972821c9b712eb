/*
 * Escapes values for the place they stand in markup or script, one UTF-16 unit at a time. Quotes
 * and angle brackets become references through one shared helper. Unquoted attributes also
 * percent-encode blanks and control units, and script strings get backslash escapes.
 * isLinkableAddress reads the scheme to decide whether outsideLink may wrap an address in a link;
 * otherwise only the text is returned.
 */
#include "host/markup_escapes.h"

namespace vaxor {
namespace {

// Folds only A to Z, so the scheme comparison ignores ASCII case alone.
char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Appends the reference of a character that ends attributes or starts markup; false for others.
bool appendMarkupReference(std::u16string& out, char16_t c) {
  switch (c) {
    case u'\'':
      out += u"&#39;";
      return true;
    case u'"':
      out += u"&quot;";
      return true;
    case u'<':
      out += u"&lt;";
      return true;
    case u'>':
      out += u"&gt;";
      return true;
    default:
      return false;
  }
}

}  // namespace

std::u16string attributeText(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (char16_t c : value) {
    if (!appendMarkupReference(out, c)) out += c;
  }
  return out;
}

std::u16string unquotedAttributeText(std::u16string_view value) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(value.size());
  for (char16_t c : value) {
    if (appendMarkupReference(out, c)) continue;
    if (c == u'`') {
      out += u"&#96;";
    } else if (c <= u' ' || c == 0x7F) {
      out += u'%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string plainText(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (char16_t c : value) {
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

std::u16string scriptStringText(std::u16string_view value, char16_t quote) {
  std::u16string out;
  out.reserve(value.size());
  for (char16_t c : value) {
    switch (c) {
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
        // Only the chosen quote is escaped. With the default quote, it's becomes it\'s, while a
        // double quote passes through unchanged.
        if (c == quote) out += u'\\';
        out += c;
    }
  }
  return out;
}

bool isLinkableAddress(std::u16string_view address) {
  // The scheme is what comes before the first ":" that precedes any "/", "?" or "#".
  std::u16string scheme;
  for (char16_t c : address) {
    // A slash, ? or # before any colon means there is no scheme, as in //host/x or /a:b.
    if (c == u'/' || c == u'?' || c == u'#') return true;  // no scheme
    if (c == u':') return scheme == u"http" || scheme == u"https";
    if (c == u'&') return false;  // a reference could stand for ":"
    // Blanks and control units are left out of the scheme, so a tab inside "java<tab>script:"
    // still compares as javascript and is refused.
    if (c <= u' ' || c == 0x7F) continue;
    scheme += lower(c);
  }
  // An address with no colon at all, such as page.htm, has no scheme and may be linked.
  return true;
}

std::u16string outsideLink(std::u16string_view address, std::u16string_view text) {
  if (!isLinkableAddress(address)) return std::u16string(text);
  return u"<a href=" + unquotedAttributeText(address) + u" target=_blank>" + std::u16string(text) +
         u"</a>";
}

}  // namespace vaxor
