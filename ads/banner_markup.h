#pragma once
// The markup of one banner, ready to stand inside a script string of the advertising pages.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::ads {

// The banner: a picture (`bannerfile`) or the advertiser's own code (`bannercode`, where
// "$$URL$$" becomes the click-through address), linked when `link` is not empty, opening a new
// window when `bannertarget` is not empty (which is then written back as the target attribute),
// with `bannertext` below it when there is one; escaped by scriptBannerText.
Variant displaybanner(const Variant& bannerfile, const Variant& bannercode, Variant& bannertarget,
                      const Variant& link, const Variant& bannertext);

// Banner markup escaped for a script string, in the order the advertising pages unescape it:
// backslashes doubled, then a backslash before every apostrophe, CR LF as "\n", a backslash
// before every "/" and double quote, and last every "<!--" and "-->" removed. A CR or LF on its
// own and the script line ends U+2028 and U+2029 are escaped as well, so that no line break
// reaches the string.
std::u16string scriptBannerText(std::u16string_view banner);

}  // namespace vaxor::ads
