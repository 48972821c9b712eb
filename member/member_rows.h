#pragma once
// The lookups of the member table that several member operations share. Request values enter
// the statements only as quoted literals (apostrophes doubled), which the connection binds as
// parameters; numbers are checked as numbers.

#include <memory>
#include <string>
#include <string_view>

namespace vaxor::db {
class Connection;
class Recordset;
}  // namespace vaxor::db

namespace vaxor::member {

// "Select ... From [User] Where UserName = '...'": the member of that name (names compare
// ignoring case), opened read-only or for an update.
std::shared_ptr<db::Recordset> memberByName(db::Connection& conn, std::u16string_view name,
                                            std::u16string_view columns = u"*",
                                            bool forUpdate = false);
// The member with that UserID; a UserID that is no whole number finds nobody.
std::shared_ptr<db::Recordset> memberById(db::Connection& conn, std::u16string_view userId,
                                          bool forUpdate = false);
bool memberNameExists(db::Connection& conn, std::u16string_view name);
// Whether a member other than `ownName` (any member when it is empty) has the domain.
bool domainTaken(db::Connection& conn, std::u16string_view domain, std::u16string_view ownName);

}  // namespace vaxor::member
