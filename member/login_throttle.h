#pragma once
// Limits on failed password checks (logins, the old password of the profile form, the answer of
// the password recovery), per account and per address. Each failure counts within an hour that
// starts at the first one; after a few free failures every next attempt must wait twice as long
// as the one before, up to a ceiling, and an hour holds at most a fixed number of failures. All
// of it lapses with the hour, so nobody can lock a member out for good, and a successful check
// clears the account's count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor {
class Request;
}

namespace vaxor::member {

struct ThrottlePolicy {
  int32_t perHour;       // failures an hour holds at most
  int32_t free;          // failures before the delay starts
  int32_t maxDelay;      // seconds
};

inline constexpr ThrottlePolicy kAccountPolicy{100, 3, 30};
inline constexpr ThrottlePolicy kAddressPolicy{300, 10, 60};

class LoginThrottle {
 public:
  // `account` is the user name as typed, `address` the client's address (throttleAddress).
  LoginThrottle(db::Connection& conn, Date now, std::u16string_view account,
                std::u16string_view address);

  // Seconds to wait before the next check is allowed, or 0.
  int32_t waitSeconds();
  void recordFailure();
  void recordSuccess();

 private:
  int32_t waitFor(const std::u16string& subject, const ThrottlePolicy& policy);
  void fail(const std::u16string& subject);

  db::Connection& conn_;
  Date now_;
  std::u16string accountSubject_;
  std::u16string addressSubject_;
};

// The message of an attempt that must wait.
std::u16string throttleMessage(int32_t seconds);

// The address the per-address limit counts: the peer (REMOTE_ADDR), unless the peer is this
// machine (a reverse proxy in front of the site), then the first X-Forwarded-For entry.
std::u16string throttleAddress(const Request& request);

}  // namespace vaxor::member
