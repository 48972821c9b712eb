#pragma once
// The verification code of the registration and login forms: four digits kept in the session
// value "Code", shown as a picture, good for one attempt.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/page/values.h"

namespace vaxor::member {

// Puts a new code of four random digits into the session and returns it.
std::u16string newVerificationCode(Session& session);

// One attempt: true when the session holds a code and `typed` is that code. The session's code
// is emptied either way, so that each code serves one attempt and an empty one never passes.
bool takeVerificationCode(Session& session, std::u16string_view typed);

// The code drawn as a PNG picture (digits in varied places, sizes and colours over dots and
// lines), `seed` choosing the noise.
std::string verificationCodePicture(std::u16string_view code, uint32_t seed);

}  // namespace vaxor::member
