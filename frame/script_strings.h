#pragma once
// Stored text placed into generated markup and script strings: escaped just enough that it stays
// the text it was, and unchanged when nothing in it could end the string or start a tag.

#include <string>
#include <string_view>

namespace vaxor::frame {

// `text` as it may stand between two `quote` characters of a script string: backslashes, the
// quote and line ends escaped, everything else unchanged.
std::u16string scriptStringText(std::u16string_view text, char16_t quote = u'\'');

// `text` as the content of an element: "<" and ">" as entities, so that it cannot open or close
// a tag; entities it already holds, quotes and everything else stay as they are.
std::u16string markupText(std::u16string_view text);

}  // namespace vaxor::frame
