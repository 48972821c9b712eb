#pragma once
// Letter case and the two ways the runtime compares text: binary (code unit by code unit) and
// text compare, which ignores the case of letters.

#include <cstddef>
#include <string_view>

namespace vaxor::rt {

// Case mapping of one UTF-16 unit: ASCII directly, other letters of the Basic Multilingual
// Plane through the C library's Unicode tables. Surrogates stay as they are.
char16_t lowerUnit(char16_t c);
char16_t upperUnit(char16_t c);

// -1, 0 or 1.
int compareText(std::u16string_view a, std::u16string_view b, bool textCompare);
// Position of the first `find` at or after `from`, or npos. `find` is not empty.
std::size_t findText(std::u16string_view s, std::u16string_view find, std::size_t from,
                     bool textCompare);
// Position of the last `find` that lies wholly within `s`, or npos. `find` is not empty.
std::size_t findLastText(std::u16string_view s, std::u16string_view find, bool textCompare);

}  // namespace vaxor::rt
