/*
 * Declares the migrate subcommand and runs it. The two ends are told apart by whether each one
 * names a PostgreSQL database, and exactly one of them must. The direction then picks
 * migrateToServer or migrateToFiles. Progress lines go to out, and the three known failure kinds
 * become a message on err with status 2.
 */
#include "cli/migrate_command.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/command_line.h"
#include "cli/site_migration.h"
#include "cli/site_settings.h"
#include "host/db/connection_string.h"
#include "host/encoding.h"

namespace vaxor::cli {
namespace {

struct MigrateArgs {
  std::string from, to;
};

int runMigrate(const MigrateArgs& args, std::ostream& out, std::ostream& err) {
  const std::string& from = args.from;
  const std::string& to = args.to;
  if (from.empty() || to.empty()) throw UsageError{"give both --from and --to"};
  const bool fromServer = db::namesPostgres(fromUtf8(from));
  const bool toServer = db::namesPostgres(fromUtf8(to));
  // Two folders or two servers are refused. For example, --from siteA --to siteB gives two false
  // values and throws a usage error.
  if (fromServer == toServer) {
    throw UsageError{"one side must be a site folder and the other a PostgreSQL database"};
  }
  // std::endl flushes each line, so progress shows while a long copy is still running.
  auto progress = [&](const std::string& line) { out << line << std::endl; };
  try {
    if (toServer) {
      // The folder side stays a narrow-string path, while the database side is converted with
      // fromUtf8.
      migrateToServer(from, fromUtf8(to), progress);
    } else {
      migrateToFiles(fromUtf8(from), to, progress);
    }
    return 0;
  } catch (const MigrationError& e) {
    err << "vaxor migrate: " << e.message << '\n';
  } catch (const SettingsError& e) {
    err << "vaxor migrate: " << e.message << '\n';
  } catch (const std::filesystem::filesystem_error& e) {
    err << "vaxor migrate: " << e.what() << '\n';
  }
  // Reached only after one of the three catches; any other exception type propagates out of
  // runMigrate.
  return 2;
}

}  // namespace

void addMigrateCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  // The parsed options are written into this shared object during parsing, and the callback reads
  // it only afterwards.
  auto args = std::make_shared<MigrateArgs>();
  CLI::App& command = commands.add(
      "migrate", "move a site's databases to a PostgreSQL server, or back",
      [args, &out, &err] { return runMigrate(*args, out, err); });
  command.add_option("--from", args->from, "the site folder DIR, or a PostgreSQL database")
      ->type_name("DIR|URL");
  command.add_option("--to", args->to, "a PostgreSQL database, or the site folder DIR")
      ->type_name("URL|DIR");
  command.footer(
      "Copies the databases of the site folder DIR to an empty PostgreSQL database, or a\n"
      "PostgreSQL database into new SQLite files of DIR (data/site.db, data/collector.db),\n"
      "keeping every row and key, and switches the site's settings to the copy. A database\n"
      "is postgresql://USER@HOST:PORT/DATABASE or \"Driver=PostgreSQL;Host=...;Database=...;\n"
      "User=...\". A password in it is kept in DIR/data/.pgpass (readable by its owner only),\n"
      "never in site.json.");
}

}  // namespace vaxor::cli
