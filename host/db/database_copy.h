#pragma once
// Copying the rows of a site's tables from one database to another, whatever the engines: from
// SQLite files to a database server and back. Keys keep their values, so that everything that
// refers to a row by its number (classes, articles, published file names) stays right.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vaxor::db {

class Session;

// Copies every row of `table` into the table of the same name in `to`, which must exist and be
// empty: the columns both have, in key order, in rows of many at a time. Moves the target's key
// counter past the copied keys. The number of rows copied; ScriptError naming the table on a
// failure.
int64_t copyTableRows(const std::shared_ptr<Session>& from, const std::shared_ptr<Session>& to,
                      std::u16string_view table);

// The number of rows of `table`.
int64_t countRows(const std::shared_ptr<Session>& session, std::u16string_view table);

}  // namespace vaxor::db
