/*
 * Handles the text side of fetched pages: it percent-encodes query strings through the code page
 * 936 encode table, decodes fetched bytes in a named charset, and normalises line breaks, with the
 * two marker texts also counted as breaks.
 */
#include "collector/fetched_text.h"

#include "host/encoding.h"
#include "host/encoding/cp936_table.h"

namespace vaxor::collector {
namespace {

constexpr std::u16string_view kCrMarker = u"[vaxor<vbCr>vaxor]";
constexpr std::u16string_view kLfMarker = u"[vaxor<vbLf>vaxor]";

// The length of the CR (or LF) that starts at `i`, as a character or as its marker text; 0 when
// none starts there.
std::size_t breakAt(std::u16string_view text, std::size_t i, char16_t c, std::u16string_view marker) {
  if (i >= text.size()) return 0;
  if (text[i] == c) return 1;
  // At most marker.size() characters are compared, so a marker cut off by the end of the text does
  // not match.
  return text.substr(i, marker.size()) == marker ? marker.size() : 0;
}

}  // namespace

std::u16string queryEncode(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  const auto& encode = cp936::tables().encode;
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    const uint16_t code = encode[c];
    // Characters the table cannot map, and those that map to a single byte (code 0xFF or less),
    // are kept as they are; only two-byte codes are escaped. A code of 0xB0A1, for example, is
    // written as %B0%A1.
    if (code == cp936::kNone || code <= 0xFF) {
      out += c;
      continue;
    }
    for (unsigned byte : {static_cast<unsigned>(code >> 8), static_cast<unsigned>(code & 0xFF)}) {
      out += u'%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::u16string withEncodedQuery(std::u16string_view url) {
  const std::size_t q = url.find(u'?');
  if (q == std::u16string_view::npos) return std::u16string(url);
  return std::u16string(url.substr(0, q + 1)) + queryEncode(url.substr(q + 1));
}

std::optional<std::u16string> bytesToText(std::string_view bytes, std::u16string_view charset) {
  for (char16_t c : charset) {
    // A charset name with any character above 0x7E gives nullopt before the name is converted to
    // UTF-8 and looked up.
    if (c > 0x7E) return std::nullopt;
  }
  const std::string name = toUtf8(charset);
  if (!isKnownCharset(name)) return std::nullopt;
  std::u16string text = decodeText(bytes, name);
  // A leading U+FEFF left by the decoder is removed, so the text starts with the page content.
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  return text;
}

std::u16string filtrate(std::u16string_view html) {
  std::u16string out;
  out.reserve(html.size() + html.size() / 32);
  std::size_t i = 0;
  while (i < html.size()) {
    std::size_t cr = breakAt(html, i, u'\r', kCrMarker);
    // An LF is looked for only when no CR starts here, so a CR followed by an LF is handled below
    // as one break and not as two.
    std::size_t lf = cr ? 0 : breakAt(html, i, u'\n', kLfMarker);
    if (cr == 0 && lf == 0) {
      out += html[i++];
      continue;
    }
    out += u"\r\n";
    i += cr + lf;
    // A CR with an LF right after it makes one break.
    if (cr) i += breakAt(html, i, u'\n', kLfMarker);
  }
  return out;
}

}  // namespace vaxor::collector
