#pragma once
// The steps that the registration, profile and recovery requests share.

#include <string_view>

#include "member/secrets.h"

namespace vaxor {
class Request;
class Response;
}  // namespace vaxor
namespace vaxor::db {
class Recordset;
}

namespace vaxor::member {

class MySelf;

// The server's checks of the lengths of the optional fields and of the fields the forms leave
// without one (so that every value fits its column); each failure answers and ends the page.
void requireOptionalFieldLengths(Response& response, const Request& request,
                                 std::u16string_view tel, std::u16string_view userCode,
                                 std::u16string_view address);

// The old password of the profile form: the member `row` (opened by `name`) must be the signed-in
// member `signedInId` and `password` theirs. Failures count against the login limits, and a
// request that must wait is refused here; a right password clears the account's count.
SecretCheck checkOwnPassword(MySelf& self, db::Recordset& row, std::u16string_view name,
                             std::u16string_view password, std::u16string_view signedInId);

// The password recovery of UserMod: the form asking for the name, the form asking the
// member's question, and the storing of the new password.
void writeRecoveryStart(MySelf& self);
void writeRecoveryQuestion(MySelf& self);
void saveRecoveredPassword(MySelf& self);

}  // namespace vaxor::member
