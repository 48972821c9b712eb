#pragma once
// Text encodings. Page text is UTF-16 in memory; files, responses, digests and query strings use
// the named charset, by default the system's code page 936 (Windows GBK). All charset conversions
// go through this one module.

#include <cstdint>
#include <string>
#include <string_view>

namespace vaxor {

// UTF-8 <-> UTF-16, the encodings of JSON, file names and the terminal. Invalid input becomes
// U+FFFD; never throws.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view bytes);

// The system's default code page, used wherever a Part says "the default encoding".
inline constexpr std::string_view kDefaultCharset = "gb2312";

// What to do with a character that the target charset cannot hold.
enum class Unencodable {
  CharacterReference,  // "&#NNNNN;" (HTML and script output)
  QuestionMark,        // "?" (only where a peer expects it)
  Fail,                // ScriptError 5
};

// Encode text in a named charset ("gb2312" and "gbk" mean code page 936; also "gb18030", "big5",
// "utf-8", "unicode"/"utf-16" (little endian), "us-ascii", "iso-8859-1"); names ignore case.
// An unknown charset name is ScriptError 5 naming the charset.
std::string encodeText(std::u16string_view text, std::string_view charset,
                       Unencodable mode = Unencodable::CharacterReference);
// Decode bytes of a named charset; malformed bytes become U+FFFD.
std::u16string decodeText(std::string_view bytes, std::string_view charset);
// Whether a charset name is known.
bool isKnownCharset(std::string_view charset);

// Display width: 2 when code page 936 stores the character in two bytes, else 1 (a character the
// code page cannot hold is 1). A lone surrogate counts 1.
int charWidth(char16_t c);
// Sum of charWidth over the text.
int64_t textWidth(std::u16string_view text);

// Server.URLEncode: code page 936 bytes; letters and digits stay, a space becomes "+", every other
// byte "%XX" with upper-case hex.
std::u16string urlEncode(std::u16string_view text);

}  // namespace vaxor
