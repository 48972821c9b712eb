#pragma once
// The member cookie "ZORive" (keys UserID, ukUserName, ukPassword, ukLastTime). Its ukPassword
// key carries the login token, of which the member row keeps only a hash (column LoginToken):
// made at login, replaced at a password change, cleared at logout. The cookie is kept from
// scripts (HttpOnly) and from other sites' requests (SameSite=Lax), and is Secure under HTTPS.

#include <optional>
#include <string>

#include "host/variant.h"

namespace vaxor {
class Request;
}
namespace vaxor::db {
class Connection;
}

namespace vaxor::member {

class MySelf;

struct LoginCookie {
  std::u16string userId, userName, token, lastTime;
  std::optional<Date> expires;
};

// Sets every key of the response cookie (all "" for a logout).
void writeLoginCookie(MySelf& self, const LoginCookie& cookie);
LoginCookie readLoginCookie(const Request& request);

// The member whose login cookie came with the request, when its token is that member's current
// one and the member is not locked.
struct SignedInMember {
  std::u16string userId, userName;
};
std::optional<SignedInMember> memberOfCookie(db::Connection& conn, const Request& request);

// Clears the stored token of the member that the request's cookie signs in (and of no other).
void forgetLogin(MySelf& self);

// After a profile change: a new token when the password changed (every other browser is signed
// out), else the request's own token while it is still valid; the cookie is written whole again.
void renewLoginCookie(MySelf& self, std::u16string_view userId, bool passwordChanged);

}  // namespace vaxor::member
