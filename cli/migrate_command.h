#pragma once
// `vaxor migrate --from DIR --to postgresql://...` (and back): moves a site's databases between
// SQLite files and a PostgreSQL server.

#include <iosfwd>
#include <string>
#include <vector>

namespace vaxor::cli {

// args: the words after "migrate". Exit status 0, or 2 with a message on `err`.
int runMigrateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
