#pragma once
// Percent-encoding of URL parts, byte by byte. Charsets are the caller's business.

#include <optional>
#include <string>
#include <string_view>

namespace vaxor::web {

// "%XX" becomes the byte; with `plusIsSpace` (query strings and forms) "+" becomes a space.
// nullopt for a "%" that is not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);
// The same, keeping a malformed "%" as it stands (forms and cookies are read leniently, as
// browsers and older pages send them).
std::string percentDecodeLenient(std::string_view text, bool plusIsSpace);
// Every byte except ASCII letters, digits, "-._~" and the bytes listed in `keep` as "%XX".
std::string percentEncode(std::string_view bytes, std::string_view keep = {});

}  // namespace vaxor::web
