#include "cli/migrate_command.h"

#include <ostream>

#include "cli/site_migration.h"
#include "cli/site_settings.h"
#include "host/db/connection_string.h"
#include "host/encoding.h"

namespace vaxor::cli {
namespace {

constexpr const char* kUsage =
    "usage: vaxor migrate --from DIR --to postgresql://USER@HOST:PORT/DATABASE\n"
    "       vaxor migrate --from postgresql://... --to DIR\n"
    "  copies the databases of the site folder DIR to an empty PostgreSQL database, or a\n"
    "  PostgreSQL database into new SQLite files of DIR (data/site.db, data/collector.db),\n"
    "  keeping every row and key, and switches the site's settings to the copy.\n"
    "  A database may also be given as \"Driver=PostgreSQL;Host=...;Database=...;User=...\".\n"
    "  A password in it is kept in DIR/data/.pgpass (readable by its owner only), never in\n"
    "  site.json.\n";

}  // namespace

int runMigrateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string from, to;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from" && i + 1 < args.size()) {
      from = args[++i];
    } else if (a == "--to" && i + 1 < args.size()) {
      to = args[++i];
    } else if (a == "-h" || a == "--help") {
      out << kUsage;
      return 0;
    } else {
      err << "vaxor migrate: unknown argument " << a << '\n' << kUsage;
      return 2;
    }
  }
  if (from.empty() || to.empty()) {
    err << "vaxor migrate: give both --from and --to\n" << kUsage;
    return 2;
  }
  const bool fromServer = db::namesPostgres(fromUtf8(from));
  const bool toServer = db::namesPostgres(fromUtf8(to));
  if (fromServer == toServer) {
    err << "vaxor migrate: one side must be a site folder and the other a PostgreSQL database\n"
        << kUsage;
    return 2;
  }
  auto progress = [&](const std::string& line) { out << line << std::endl; };
  try {
    if (toServer) {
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
  return 2;
}

}  // namespace vaxor::cli
