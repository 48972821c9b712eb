#pragma once
// Values from the database or a page placed into the markup and scripts the system writes,
// escaped for the place they stand in, so that a value can never end its attribute or string and
// become markup or script of its own. Well-formed values (names, colours, numbers, addresses
// without quotes, blanks or angle brackets) come out unchanged.

#include <string>
#include <string_view>

namespace vaxor {

// Inside a quoted attribute value, either quote: quotes and angle brackets become character
// references.
std::u16string attributeText(std::u16string_view value);
// An attribute value written without quotes (href=...): also blanks become "%20" and the like,
// and a backtick a reference, so that nothing ends the value early.
std::u16string unquotedAttributeText(std::u16string_view value);
// Page text that is plain text, not markup: angle brackets become character references.
std::u16string plainText(std::u16string_view value);
// Inside a script string between two `quote` characters: backslash and the quote escaped with a
// backslash, line ends (U+2028 and U+2029 too) written as escapes.
std::u16string scriptStringText(std::u16string_view value, char16_t quote = u'\'');

// An address a published link may lead to: one with the scheme http or https, one without a
// scheme (on the site itself, or "//host/..."). Anything else ("javascript:", "data:", ...) is
// never made a link. Blanks and control characters, which browsers skip in a scheme, and
// character references, which they decode first, cannot hide a scheme.
bool isLinkableAddress(std::u16string_view address);

// "<a href=" + address + " target=_blank>" + text + "</a>", the form in which published pages link
// to the addresses stored with articles, the address escaped to stand without quotes; only `text`
// when the address may not be linked. `text` is markup.
std::u16string outsideLink(std::u16string_view address, std::u16string_view text);

}  // namespace vaxor
