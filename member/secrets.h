#pragma once
// How member secrets are kept. Passwords and security answers are stored as Argon2id strings that
// name their own parameters; a 16-digit MD5 digest from an older member table is still accepted,
// so that the caller can replace it at the next successful check. The login cookie carries a
// random token of which the member row keeps only a hash.

#include <string>
#include <string_view>

namespace vaxor::member {

// Argon2id with 19 MiB and two passes: the cost of one check stays well below a quarter second
// while a stolen table costs an attacker as much per guess.
inline constexpr unsigned long long kSecretPasses = 2;
inline constexpr std::size_t kSecretMemory = 19u << 20;

// A new stored form of `secret` (a fresh salt each time).
std::u16string hashSecret(std::u16string_view secret);

enum class SecretCheck {
  Wrong,
  Right,
  // Right, but stored in an older form (a legacy digest, weaker parameters): store it anew.
  RightButOld,
};

// Checks `secret` against a stored form. `legacyCompatibility` selects the byte form of legacy
// digests (the member object's Md5OLD). An empty or unknown stored form matches nothing.
SecretCheck checkSecret(std::u16string_view stored, std::u16string_view secret,
                        bool legacyCompatibility = false);
// Takes as long as checking a real stored form, for names that have none, so that the time of
// an answer does not tell which names exist.
void spendSecretCheck(std::u16string_view secret);

// Sixteen hexadecimal digits: what the older tables stored.
bool isLegacyDigest(std::u16string_view stored);

// A new login token: 32 random bytes as 64 hex digits for the cookie, and its hash for the row.
struct LoginToken {
  std::u16string cookieValue;
  std::u16string storedHash;
};
LoginToken newLoginToken();
// The hash the row keeps of a cookie's token.
std::u16string loginTokenHash(std::u16string_view cookieValue);
// Whether a cookie's token is the one whose hash the row keeps; false when either is empty.
bool loginTokenMatches(std::u16string_view storedHash, std::u16string_view cookieValue);

}  // namespace vaxor::member
