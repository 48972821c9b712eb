#pragma once
// Found text shown to the visitor: escaped as markup, with every place where a piece of the
// keyword stands marked (letter case ignored), and cut around the first such place.

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::web {

// `text` escaped, each occurrence of a piece in red.
std::u16string markKeyword(std::u16string_view text, const std::vector<std::u16string>& pieces);

// At most `width` characters of `text` (blanks squeezed), starting a little before the first
// piece found, then escaped and marked; "..." where text was left out.
std::u16string keywordExcerpt(std::u16string_view text, const std::vector<std::u16string>& pieces,
                              std::size_t width);

}  // namespace vaxor::web
