#pragma once
// Scripts of several legacy statements (the schema scripts and the rows of a new site), run
// through the dialect rewriter so that one script makes the same tables on every engine.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::db {

class Session;

// The statements of a script, split at the semicolons between them (not those in texts or
// comments), without their semicolons; empty statements are left out.
std::vector<std::u16string_view> splitSqlScript(std::u16string_view script);

// The tables a script creates, in order.
std::vector<std::u16string> tablesCreatedBy(std::u16string_view script);

// Runs every statement of `script` in one transaction (its own, or with `ownTransaction` false the
// caller's); on a failure nothing of it stays (the server undoes created tables too; SQLite files
// are made by createDatabase instead). ScriptError naming the failing statement.
void runSqlScript(const std::shared_ptr<Session>& session, std::u16string_view script,
                  bool ownTransaction = true);

}  // namespace vaxor::db
