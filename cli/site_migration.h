#pragma once
// Moving a site's databases between SQLite files and a PostgreSQL server, with every row and key
// kept, and the site's settings switched to the new databases when the copy is whole.

#include <filesystem>
#include <functional>
#include <string>

namespace vaxor::cli {

struct MigrationError {
  std::string message;
};

// A line of progress ("site: table Article, 10000 rows").
using MigrationProgress = std::function<void(const std::string& line)>;

// Copies the site database and the collector database of the site folder `site` into the
// PostgreSQL database `server` names (which must hold no rows of the site's tables yet) and
// names it in the site's settings. A password in `server` goes to a file of the site that only
// its owner can read, never into the settings. The old databases stay where they were.
void migrateToServer(const std::filesystem::path& site, const std::u16string& server,
                     const MigrationProgress& progress);

// Copies the PostgreSQL database `server` names into new SQLite files of the site folder `site`
// (data/site.db and data/collector.db, which must not exist yet) and names them in its settings.
void migrateToFiles(const std::u16string& server, const std::filesystem::path& site,
                    const MigrationProgress& progress);

}  // namespace vaxor::cli
