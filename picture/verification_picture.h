#pragma once
// The picture of a verification code that a form asks the visitor to type: the characters in
// varied places, sizes and colours over light dots and lines, as a PNG file's bytes. Only ASCII
// characters are drawn (anything else shows as "?").

#include <cstdint>
#include <string>
#include <string_view>

namespace vaxor::picture {

// `seed` chooses the noise and the placing; the same code and seed give the same picture.
// Throws std::runtime_error when the picture cannot be made.
std::string verificationPicture(std::u16string_view code, uint32_t seed);

}  // namespace vaxor::picture
