#pragma once
// Putting outside input (request values, label options, harvested text) into SQL text without
// letting it change what the statement does: numbers are checked as numbers, id lists as lists
// of integers, texts and LIKE values are escaped, names and directions come from a whitelist.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::db {

// A whole number: an Integer, a Double without fraction, or a text of digits with an optional
// sign and blanks around it. ScriptError 13 naming the value for anything else ("", "1.5",
// "1 or 1=1", Null, Empty).
int64_t sqlInteger(const Variant& value);
// The same as decimal text, ready to be placed in a statement.
std::u16string sqlIntegerText(const Variant& value);

// A comma-separated list of whole numbers for IN (...): "1, 2,3" gives "1,2,3". Blanks around
// the elements are dropped. An empty list, an empty element ("1,,2", "1,2,") or any element that
// is not a whole number is ScriptError 13 naming the list: the legacy engines refused such a
// list too, and a caller that wants to skip empty elements must do so before. A single number
// is a list of one.
std::u16string sqlIntegerList(const Variant& list);

// The text with every apostrophe doubled, for use between apostrophes.
std::u16string sqlEscapeText(std::u16string_view text);
// The text as a complete literal: '...' with apostrophes doubled.
std::u16string sqlTextLiteral(std::u16string_view text);
// A value to be placed inside a LIKE pattern literal ('%' + value + '%'): the wildcards "%", "_"
// and "[" become "[%]", "[_]" and "[[]", and apostrophes are doubled, so that the value only
// ever matches itself.
std::u16string sqlLikeValue(std::u16string_view text);

// `name` if it is one of `allowed` (ignoring ASCII case), in the spelling of the list.
// ScriptError 5 naming the value otherwise.
std::u16string_view sqlIdentifier(std::u16string_view name,
                                  std::span<const std::u16string_view> allowed);
std::u16string_view sqlIdentifier(std::u16string_view name,
                                  std::initializer_list<std::u16string_view> allowed);
// "asc" or "desc" for a direction written in any case with blanks around; ScriptError 5 for
// anything else (an empty direction included: the caller decides what empty means).
std::u16string_view sqlOrderDirection(std::u16string_view direction);

}  // namespace vaxor::db
