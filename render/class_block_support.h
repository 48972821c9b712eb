#pragma once
// Option handling and picture markup of the class block.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::render {

// An option that becomes `fallback` when empty (Empty or ""), else a whole number (CLng).
Variant wholeNumberOr(const Variant& option, int32_t fallback);
// Whether an option written as text or number stands for `n`.
bool optionIs(const Variant& option, int32_t n);
// The sort direction of an option: "asc" when empty, else "asc" or "desc" written in any case.
// Any other word is refused (ScriptError 5): it would be placed into the statement.
std::u16string orderDirection(const Variant& option);
struct PictureSize {
  std::u16string width, height;
};

// The class picture by the last three letters of its address: a Flash object, an image linked to
// `target`, or the site's placeholder image.
std::u16string classPicture(std::u16string_view picture, std::u16string_view sitePath,
                            std::u16string_view target, const PictureSize& size);

}  // namespace vaxor::render
