#pragma once
// `vaxor migrate --from DIR --to postgresql://...` (and back): moves a site's databases between
// SQLite files and a PostgreSQL server.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor migrate`. Exit status 0, or 2 with a message on `err`.
void addMigrateCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
