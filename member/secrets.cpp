/*
 * Hashes and checks member secrets with libsodium. hashSecret makes argon2id strings, and
 * checkSecret accepts those or 16-hex legacy digests and says whether a match should be stored
 * anew. spendSecretCheck does comparable hash work when there is nothing to compare. Login tokens
 * pair a random cookie value with the hex SHA-256 of it, which loginTokenMatches recomputes.
 */
#include "member/secrets.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <stdexcept>

#include "host/encoding.h"
#include "member/md5.h"

namespace vaxor::member {
namespace {

void ensureSodium() {
  // This runs once, on first use; if sodium_init fails, the exception leaves the static
  // uninitialised, so the next call tries again.
  static const bool ready = [] {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    return true;
  }();
  (void)ready;
}

std::u16string hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // The high nibble comes first, in lowercase: byte 0x3A becomes "3a".
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

bool isHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool sameText(std::u16string_view a, std::u16string_view b) {
  // Lengths are compared first; sodium_memcmp then compares the bytes in a time that does not
  // depend on where they differ.
  return a.size() == b.size() &&
         sodium_memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// A stored form made once with the current parameters, for spendSecretCheck.
const std::string& decoyHash() {
  // The decoy is hashed once, on first use, so each later decoy check costs one verify and no new
  // hash.
  static const std::string decoy = toUtf8(hashSecret(u"decoy"));
  return decoy;
}

}  // namespace

std::u16string hashSecret(std::u16string_view secret) {
  ensureSodium();
  std::string bytes = toUtf8(secret);
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_argon2id_str(out.data(), bytes.data(), bytes.size(), kSecretPasses,
                                 kSecretMemory) != 0) {
    throw std::runtime_error("out of memory while hashing a member secret");
  }
  return fromUtf8(out.data());
}

bool isLegacyDigest(std::u16string_view stored) {
  // Exactly 16 hex digits of either case count as a legacy digest; anything else goes to the
  // argon2id path.
  if (stored.size() != 16) return false;
  for (char16_t c : stored) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

SecretCheck checkSecret(std::u16string_view stored, std::u16string_view secret,
                        bool legacyCompatibility) {
  if (isLegacyDigest(stored)) {
    std::u16string digest = md5Text(secret, false, legacyCompatibility);
    std::u16string lower(stored);
    for (char16_t& c : lower) {
      if (c >= u'A' && c <= u'F') c = char16_t(c + 32);
    }
    // A legacy match is reported as RightButOld, so callers replace it with an argon2id hash.
    return sameText(lower, digest) ? SecretCheck::RightButOld : SecretCheck::Wrong;
  }
  // An empty stored value, or one that does not start with '$', never matches.
  if (stored.empty() || stored.front() != u'$') return SecretCheck::Wrong;
  ensureSodium();
  std::string hash = toUtf8(stored);
  std::string bytes = toUtf8(secret);
  if (crypto_pwhash_str_verify(hash.c_str(), bytes.data(), bytes.size()) != 0) {
    return SecretCheck::Wrong;
  }
  // needs_rehash gives 0 only when the string already uses the current passes and memory, so a
  // hash made with other parameters reports RightButOld.
  return crypto_pwhash_argon2id_str_needs_rehash(hash.c_str(), kSecretPasses, kSecretMemory) == 0
             ? SecretCheck::Right
             : SecretCheck::RightButOld;
}

void spendSecretCheck(std::u16string_view secret) {
  ensureSodium();
  std::string bytes = toUtf8(secret);
  // The result is ignored; only the time spent matters.
  [[maybe_unused]] int outcome =
      crypto_pwhash_str_verify(decoyHash().c_str(), bytes.data(), bytes.size());
}

LoginToken newLoginToken() {
  ensureSodium();
  std::array<unsigned char, 32> random;
  randombytes_buf(random.data(), random.size());
  LoginToken token;
  // 32 random bytes give a 64-character cookie value, and its stored form is the hex SHA-256 of
  // that value.
  token.cookieValue = hex(random.data(), random.size());
  token.storedHash = loginTokenHash(token.cookieValue);
  return token;
}

std::u16string loginTokenHash(std::u16string_view cookieValue) {
  ensureSodium();
  std::string bytes = toUtf8(cookieValue);
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return hex(digest.data(), digest.size());
}

bool loginTokenMatches(std::u16string_view storedHash, std::u16string_view cookieValue) {
  if (storedHash.empty() || cookieValue.empty()) return false;
  return sameText(storedHash, loginTokenHash(cookieValue));
}

}  // namespace vaxor::member
