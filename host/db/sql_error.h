#pragma once
// Failures of statements: the legacy provider's error number with the engine's (or the
// rewriter's) message, and the statement as the failure's detail, so that the event log shows
// what ran while a page never does.

#include <cstdint>
#include <string>
#include <string_view>

namespace vaxor::db {

// Opening a database that is missing or unreadable: the provider's "unspecified error".
inline constexpr int32_t kOpenFailed = -2147467259;
// Assigning a field of a record set that cannot be updated.
inline constexpr int32_t kNotUpdatable = 3251;
// An operation the object's state does not allow (closing with a pending edit, for instance).
inline constexpr int32_t kNotAllowedInContext = 3219;
// Opening, or changing what an open object was opened with.
inline constexpr int32_t kAlreadyOpen = 3705;
inline constexpr std::u16string_view kAlreadyOpenText =
    u"Operation is not allowed when the object is open.";
// Committing or rolling back without a transaction.
inline constexpr int32_t kNoTransaction = -2147168242;
inline constexpr std::u16string_view kNoTransactionText = u"No transaction is active.";
// An argument out of range (a bookmark of another record set, for instance).
inline constexpr int32_t kInvalidArgument = 3001;

// ScriptError(err::DbError, message) of the database, with the detail "SQL: " + statement.
[[noreturn]] void throwSqlError(std::u16string_view message, std::u16string_view statement);
[[noreturn]] void throwSqlError(std::string_view utf8Message, std::u16string_view statement);
// The detail of a failing statement.
std::u16string statementDetail(std::u16string_view statement);

}  // namespace vaxor::db
