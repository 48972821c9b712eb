#pragma once
// The database server engine: a PostgreSQL database reached through libpq, so that several web
// hosts and publishing runs on several machines share one site database. Statements are prepared
// once per connection under a name and run with their values as text, which the server reads by
// the type each place needs; results come back whole.

#include <memory>

#include "host/db/connection_string.h"
#include "host/db/engine.h"

namespace vaxor::db {

// Connects to the server. EngineError with the client library's message (which never holds the
// password) when it cannot.
std::unique_ptr<EngineConnection> openPostgres(const DatabaseTarget& target, int32_t timeoutSeconds);

// "?" placeholders as the server numbers them ("$1", "$2" ...), skipping texts and quoted names;
// a numbered one ("?3") keeps its number. `count` receives the largest number.
std::string numberedPlaceholders(std::string_view sql, int& count);

}  // namespace vaxor::db
