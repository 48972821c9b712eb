#pragma once
// Stored member values written into pages: into element text and attribute values, and into
// script string literals. What a member typed can then neither close a tag, an attribute or a
// string nor start a script, whatever the member table holds.

#include <string>
#include <string_view>

namespace vaxor::member {

// For element text and double- or single-quoted attribute values. "<", ">", '"' and "'" become
// character references, and so does an "&" that does not already start one: fields that the
// member pages store in their HTML form ("&lt;" for "<") show as the member typed them instead of
// as entities, while nothing can leave the attribute.
std::u16string escapeMarkup(std::u16string_view text);

// For the inside of a script string literal (either quote) within an HTML page: backslashes,
// quotes, "<", ">", "&" and every line terminator become escapes, so that the text can end
// neither the string nor the script element.
std::u16string escapeScriptString(std::u16string_view text);

}  // namespace vaxor::member
