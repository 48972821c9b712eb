/*
 * Draws four-digit codes with libsodium's unbiased randombytes_uniform and keeps them in the
 * session; the check empties the stored code before comparing.
 */
#include "member/verification_code.h"

#include <sodium.h>

#include "host/runtime.h"

namespace vaxor::member {

std::u16string newVerificationCode(Session& session) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::u16string code;
  for (int i = 0; i < 4; ++i) code += char16_t(u'0' + randombytes_uniform(10));
  session.set(u"Code", Variant(code));
  return code;
}

bool takeVerificationCode(Session& session, std::u16string_view typed) {
  std::u16string expected = rt::text(session.get(u"Code"));
  // Cleared before the result is known, so a wrong guess cannot be retried.
  session.set(u"Code", Variant(u""));
  return !expected.empty() && expected == typed;
}

}  // namespace vaxor::member
