/*
 * Converts between UTF-16 text and named charsets. A charset name is normalised and mapped to one
 * of five kinds. Code page 936 uses the built-in encode and decode tables directly, UTF-8 and
 * UTF-16 are handled in place, and every other charset goes through iconv with UTF-16LE on the
 * host side. Characters a charset cannot hold are written according to the Unencodable mode, while
 * undecodable bytes become U+FFFD. The cp936 encode table also drives display widths and URL
 * encoding.
 */
#include <iconv.h>

#include <optional>
#include <string>

#include "host/encoding.h"
#include "host/encoding/cp936_table.h"
#include "host/script_error.h"

namespace vaxor {
namespace {

enum class Kind { Cp936, Utf8, Utf16LE, Utf16BE, Iconv };

struct Charset {
  Kind kind;
  const char* iconvName;  // for Kind::Iconv
};

std::optional<Charset> lookup(std::string_view name) {
  std::string n;
  for (char c : name) {
    // ASCII upper case is lowered and spaces are dropped, so "UTF 8" matches as "utf8".
    if (c != ' ') n.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  }
  if (n == "gb2312" || n == "gbk" || n == "cp936" || n == "windows-936" || n == "x-gbk" ||
      n == "ms936" || n == "936" || n == "euc-cn" || n == "x-cp20936") {
    return Charset{Kind::Cp936, nullptr};
  }
  if (n == "utf-8" || n == "utf8" || n == "unicode-1-1-utf-8") return Charset{Kind::Utf8, nullptr};
  if (n == "unicode" || n == "utf-16" || n == "utf-16le" || n == "ucs-2") {
    return Charset{Kind::Utf16LE, nullptr};
  }
  if (n == "unicodefffe" || n == "utf-16be") return Charset{Kind::Utf16BE, nullptr};
  if (n == "gb18030") return Charset{Kind::Iconv, "GB18030"};
  if (n == "big5" || n == "cp950" || n == "x-big5") return Charset{Kind::Iconv, "BIG5"};
  if (n == "big5-hkscs") return Charset{Kind::Iconv, "BIG5-HKSCS"};
  if (n == "us-ascii" || n == "ascii") return Charset{Kind::Iconv, "ASCII"};
  // All three Latin names go to iconv's WINDOWS-1252.
  if (n == "iso-8859-1" || n == "latin1" || n == "windows-1252") {
    return Charset{Kind::Iconv, "WINDOWS-1252"};
  }
  if (n == "shift_jis" || n == "shift-jis" || n == "sjis") return Charset{Kind::Iconv, "CP932"};
  if (n == "euc-kr" || n == "ks_c_5601-1987") return Charset{Kind::Iconv, "CP949"};
  return std::nullopt;
}

Charset require(std::string_view name) {
  auto cs = lookup(name);
  // Unknown names fail here, before any conversion starts.
  if (!cs) {
    throw ScriptError(err::InvalidCall,
                      u"Unknown character set \"" + fromUtf8(name) +
                          u"\": use gb2312, gbk, gb18030, big5, utf-8 or unicode");
  }
  return *cs;
}

// The code point at text[i] (a surrogate pair counts once), and how many units it took.
std::pair<uint32_t, std::size_t> codePointAt(std::u16string_view text, std::size_t i) {
  char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF) {
    // Worked pair: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and takes two
    // units. A lone or reversed surrogate is returned as itself with one unit.
    return {0x10000 + ((c - 0xD800u) << 10) + (text[i + 1] - 0xDC00u), 2};
  }
  return {c, 1};
}

void appendUnencodable(std::string& out, uint32_t codePoint, Unencodable mode) {
  switch (mode) {
    case Unencodable::CharacterReference:
      // A decimal reference of the whole code point: 0x1F600 is written as "&#128512;".
      out += "&#" + std::to_string(codePoint) + ";";
      break;
    case Unencodable::QuestionMark:
      out.push_back('?');
      break;
    case Unencodable::Fail:
      // The message gives the code point in upper-case hex, padded to at least four digits.
      throw ScriptError(err::InvalidCall, u"The character U+" + fromUtf8([&] {
                                            char buf[16];
                                            std::snprintf(buf, sizeof buf, "%04X", codePoint);
                                            return std::string(buf);
                                          }()) + u" cannot be written in this character set");
  }
}

// The hot path of page writing: one table lookup per character into a buffer sized for the
// worst case, with runs of ASCII copied without the lookup.
std::string encodeCp936(std::u16string_view text, Unencodable mode) {
  const auto& enc = cp936::tables().encode;
  // Each UTF-16 unit yields at most two bytes, so this size needs to grow only when a replacement
  // is appended.
  std::string out(text.size() * 2, '\0');
  char* p = out.data();
  for (std::size_t i = 0; i < text.size();) {
    char16_t c = text[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      ++i;
      continue;
    }
    uint16_t code = enc[c];
    // With no cp936 code, the buffer is cut to what was written and the replacement is appended as
    // a string. The unit, or a surrogate pair, is then consumed as one code point.
    if (code == cp936::kNone) {
      std::size_t used = static_cast<std::size_t>(p - out.data());
      out.resize(used);
      auto [cp, units] = codePointAt(text, i);
      appendUnencodable(out, cp, mode);
      i += units;
      // The reference may be longer than the room left for it: make room for the rest again.
      used = out.size();
      out.resize(used + (text.size() - i) * 2);
      p = out.data() + used;
      continue;
    }
    // Codes above 0xFF are two bytes, written lead byte first; the others are one byte.
    if (code > 0xFF) *p++ = static_cast<char>(code >> 8);
    *p++ = static_cast<char>(code & 0xFF);
    ++i;
  }
  // Trims the unused worst-case tail.
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

std::u16string decodeCp936(std::string_view bytes) {
  const auto& dec = cp936::tables().decode;
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      // The single-byte range is copied unchanged; a lone 0x80 is mapped by the next branch to
      // U+20AC.
      out.push_back(b);
    } else if (b == 0x80) {
      out.push_back(u'\u20AC');
    } else if (b == 0xFF || i + 1 >= bytes.size()) {
      out.push_back(u'\uFFFD');
    } else {
      auto t = static_cast<unsigned char>(bytes[i + 1]);
      // The index joins lead and trail, so lead 0x81 with trail 0x40 reads entry 0x8140. If the
      // pair decodes to U+FFFD and the trail is 0x20, only the lead is consumed, and the space is
      // read next as ASCII.
      char16_t c = dec[b << 8 | t];
      out.push_back(c);
      // A trail byte that cannot be one is left for the next round, as decoders resynchronise.
      if (c != u'\uFFFD' || (t >= 0x40 && t != 0x7F && t != 0xFF)) ++i;
    }
  }
  return out;
}

std::string encodeUtf16(std::u16string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    // Each unit becomes two bytes, low byte first for little endian; surrogates pass through as
    // plain units.
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  // Byte pairs are read while two bytes remain; an odd final byte adds one U+FFFD after the loop.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  if (bytes.size() % 2) out.push_back(u'\uFFFD');
  return out;
}

class Converter {
 public:
  // When iconv cannot open the pair, the result is ScriptError InvalidCall with no message.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw ScriptError(err::InvalidCall);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at an input sequence it cannot convert, leaving
  // `in` there.
  bool run(const char*& in, std::size_t& inLeft, std::string& out) {
    char buf[4096];
    // Output goes through a 4096-byte buffer. E2BIG only means the buffer filled, so the loop
    // appends it and continues. Any other error stops with `in` at the failing sequence, after
    // everything converted before it has been appended.
    while (inLeft > 0) {
      char* inPtr = const_cast<char*>(in);
      char* outPtr = buf;
      std::size_t outLeft = sizeof buf;
      std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buf, sizeof buf - outLeft);
      in = inPtr;
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    // A call with no input flushes any pending shift state; this happens only once all input has
    // converted.
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, sizeof buf - outLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string encodeIconv(std::u16string_view text, const char* charset, Unencodable mode) {
  // iconv reads the text as UTF-16LE bytes, so a failure offset in bytes maps back to a unit index
  // by halving.
  Converter conv(charset, "UTF-16LE");
  std::string in = encodeUtf16(text, false);
  std::string out;
  out.reserve(text.size() * 2);
  const char* p = in.data();
  std::size_t left = in.size();
  while (!conv.run(p, left, out)) {
    // Example: a failure with 10 of 16 bytes consumed points at unit 5. Its code point is
    // replaced, and one or two units are skipped before the next run.
    std::size_t unit = (in.size() - left) / 2;
    auto [cp, used] = codePointAt(text, unit);
    appendUnencodable(out, cp, mode);
    p += used * 2;
    left -= used * 2;
  }
  return out;
}

std::u16string decodeIconv(std::string_view bytes, const char* charset) {
  Converter conv("UTF-16LE", charset);
  std::string out;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // Each undecodable position drops one byte and adds U+FFFD as its two little-endian bytes;
  // conversion then resumes at the next byte.
  while (!conv.run(p, left, out)) {
    out.append("\xFD\xFF", 2);
    ++p;
    --left;
  }
  // The output was collected as UTF-16LE bytes, so the final decode is a plain byte-pair read.
  return decodeUtf16(out, false);
}

}  // namespace

bool isKnownCharset(std::string_view charset) { return lookup(charset).has_value(); }

std::string encodeText(std::u16string_view text, std::string_view charset, Unencodable mode) {
  Charset cs = require(charset);
  switch (cs.kind) {
    case Kind::Cp936: return encodeCp936(text, mode);
    case Kind::Utf8: return toUtf8(text);
    case Kind::Utf16LE: return encodeUtf16(text, false);
    case Kind::Utf16BE: return encodeUtf16(text, true);
    case Kind::Iconv: return encodeIconv(text, cs.iconvName, mode);
  }
  return {};
}

std::u16string decodeText(std::string_view bytes, std::string_view charset) {
  Charset cs = require(charset);
  switch (cs.kind) {
    case Kind::Cp936: return decodeCp936(bytes);
    case Kind::Utf8: return fromUtf8(bytes);
    case Kind::Utf16LE: return decodeUtf16(bytes, false);
    case Kind::Utf16BE: return decodeUtf16(bytes, true);
    case Kind::Iconv: return decodeIconv(bytes, cs.iconvName);
  }
  return {};
}

int charWidth(char16_t c) {
  // Counts 2 only for a two-byte cp936 code; a single-byte code, or no code at all, counts 1.
  uint16_t code = cp936::tables().encode[c];
  return code != cp936::kNone && code > 0xFF ? 2 : 1;
}

int64_t textWidth(std::u16string_view text) {
  const auto& enc = cp936::tables().encode;
  int64_t w = 0;
  // Looks up each UTF-16 unit on its own, so a surrogate pair is two lookups rather than one code
  // point.
  for (char16_t c : text) {
    uint16_t code = enc[c];
    w += code != cp936::kNone && code > 0xFF ? 2 : 1;
  }
  return w;
}

std::u16string urlEncode(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unencodable characters become '?' first, so they leave this function as "%3F".
  std::string bytes = encodeCp936(text, Unencodable::QuestionMark);
  std::u16string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    // Only ASCII letters and digits stay: "a b/" becomes "a+b%2F", and each byte of a two-byte
    // cp936 code is escaped separately.
    if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
      out.push_back(b);
    } else if (b == ' ') {
      out.push_back(u'+');
    } else {
      out.push_back(u'%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

}  // namespace vaxor
