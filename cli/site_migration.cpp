/*
 * Copies a site's databases between local SQLite files and a PostgreSQL server, then rewrites the
 * site's connection settings. Both directions load the site settings and resolve the server text
 * into a DatabaseTarget. They build the destination schema from the scripts in the project's sql
 * folder and move rows table by table through copyTables, which makes any table the scripts lack
 * with createLike. Tables are split between site and collector databases by what collector.sql
 * creates, and settings are saved only after every copy succeeded.
 */
#include "cli/site_migration.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "cli/project_home.h"
#include "cli/site_settings.h"
#include "host/db/connection_string.h"
#include "host/db/create_database.h"
#include "host/db/database_copy.h"
#include "host/db/session.h"
#include "host/db/sql_script.h"
#include "host/db/sql_tokenizer.h"
#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

namespace fs = std::filesystem;
using SessionPtr = std::shared_ptr<db::Session>;

// The trailing newline keeps the last statement of one script from running into the first of the
// next when siteSchema concatenates them.
std::string readSchema(const char* name) {
  const fs::path file = projectHome() / "sql" / name;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MigrationError{"cannot read the schema script " + file.string()};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str() + "\n";
}

std::string siteSchema() {
  return readSchema("site.sql") + readSchema("member.sql") + readSchema("portal.sql");
}

SessionPtr openDatabase(const std::u16string& connectionString, const fs::path& siteFolder) {
  auto session = std::make_shared<db::Session>();
  session->open(db::databaseTarget(connectionString, siteFolder));
  return session;
}

// Set of names folded to ASCII lower case, so membership tests ignore case.
std::set<std::u16string> lowered(const std::vector<std::u16string>& names) {
  std::set<std::u16string> out;
  for (const auto& n : names) out.insert(asciiLower(n));
  return out;
}

// A table the schema scripts do not make (one a site added itself) is made from its layout.
void createLike(const SessionPtr& from, const SessionPtr& to, const std::u16string& table) {
  // Column kinds map to SQL types, anything unlisted becoming TEXT; only an Integer column equal
  // to the layout's key column gets INTEGER PRIMARY KEY. The statement passes through the target
  // session's rewrite before it runs.
  const db::TableLayout layout = from->engine().readLayout(table);
  std::u16string sql = u"CREATE TABLE [" + table + u"] (";
  for (std::size_t i = 0; i < layout.names.size(); ++i) {
    const std::u16string& column = layout.names[i];
    std::u16string type = u"TEXT";
    switch (layout.columns.at(asciiLower(column))) {
      case db::ColumnKind::Boolean:
        type = u"BOOLEAN";
        break;
      case db::ColumnKind::Date:
        type = u"DATETIME";
        break;
      case db::ColumnKind::Integer:
        type = db::equalsIgnoringAsciiCase(column, layout.keyColumn) ? u"INTEGER PRIMARY KEY"
                                                                 : u"INTEGER";
        break;
      case db::ColumnKind::Real:
        type = u"REAL";
        break;
      default:
        break;
    }
    sql += (i ? u", [" : u"[") + column + u"] " + type;
  }
  sql += u")";
  auto rewritten = to->rewrite(sql);
  to->run(*rewritten, sql);
}

// Copies `tables` (all of the source's when empty) and reports each.
void copyTables(const SessionPtr& from, const SessionPtr& to, const std::string& label,
                const std::vector<std::u16string>& tables, const MigrationProgress& progress) {
  // Target names are listed once before copying; a table is created only when no listed name
  // matches it ignoring ASCII case.
  const std::set<std::u16string> present = lowered(to->engine().tableNames());
  for (const std::u16string& table : tables) {
    if (!present.contains(asciiLower(table))) createLike(from, to, table);
    const int64_t rows = db::copyTableRows(from, to, table);
    progress(label + ": table " + toUtf8(table) + ", " + std::to_string(rows) + " rows");
  }
}

// The site's own tables and the collector's queue, as the schema scripts divide them.
std::vector<std::u16string> collectorTables() {
  // Reads collector.sql from disk on every call, including each isCollectorTable call.
  return db::tablesCreatedBy(fromUtf8(readSchema("collector.sql")));
}

bool isCollectorTable(const std::u16string& table) {
  const auto names = lowered(collectorTables());
  return names.contains(asciiLower(table));
}

// A non-empty value without semicolon, double quote, single quote or space is used bare. Otherwise
// it is wrapped in double quotes with inner ones doubled: my db becomes "my db", and a"b becomes
// "a""b".
std::u16string quotedValue(const std::string& value) {
  std::u16string text = fromUtf8(value);
  if (text.find_first_of(u";\"' ") == std::u16string::npos && !text.empty()) return text;
  std::u16string quoted = u"\"";
  for (char16_t c : text) {
    quoted += c;
    if (c == u'"') quoted += u'"';
  }
  return quoted + u"\"";
}

// The connection the settings name: the server's address and the user, with the password (if
// one was given) moved to a password file of the site that only its owner may read.
std::u16string storedConnection(const db::DatabaseTarget& target, const fs::path& site) {
  // Maps the target's keyword names to the keys of the stored connection string; any keyword not
  // listed here, other than password, is dropped.
  static constexpr std::pair<const char*, const char16_t*> kKeys[] = {
      {"host", u"Host"},          {"port", u"Port"},       {"dbname", u"Database"},
      {"user", u"User"},          {"passfile", u"PassFile"}, {"sslmode", u"SslMode"},
      {"sslrootcert", u"SslRootCert"}, {"sslcert", u"SslCert"}, {"sslkey", u"SslKey"},
      {"options", u"Options"},    {"application_name", u"Application Name"}};
  std::u16string text = u"Driver=PostgreSQL";
  std::string password;
  for (const auto& [keyword, value] : target.server) {
    if (keyword == "password") {
      password = value;
      continue;
    }
    for (const auto& [name, key] : kKeys) {
      if (keyword == name) text += u";" + std::u16string(key) + u"=" + quotedValue(value);
    }
  }
  if (!password.empty()) {
    const fs::path file = site / "data" / ".pgpass";
    fs::create_directories(file.parent_path());
    // Colons and backslashes are escaped with a backslash because the file's fields are
    // colon-separated: p:w is written as p\:w.
    auto escaped = [](const std::string& s) {
      std::string out;
      for (char c : s) {
        if (c == ':' || c == '\\') out += '\\';
        out += c;
      }
      return out;
    };
    {
      std::ofstream out(file, std::ios::trunc);
      // The four wildcard fields make the single line match any host, port, database and user.
      out << "*:*:*:*:" << escaped(password) << '\n';
      if (!out) throw MigrationError{"cannot write the password file " + file.string()};
    }
    // The client library refuses a password file that others can read.
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
    text += u";PassFile=data/.pgpass";
  }
  return text;
}

// Fails unless the server's database holds no rows of the tables the site would put there.
void requireEmpty(const SessionPtr& server, const std::string& schema) {
  // Only tables the schema creates and the server already has are counted; an absent or empty
  // table passes.
  for (const std::u16string& table : db::tablesCreatedBy(fromUtf8(schema))) {
    if (server->isTable(table) && db::countRows(server, table) > 0) {
      throw MigrationError{"the database already holds rows in table " + toUtf8(table) +
                           "; copy the site into an empty database"};
    }
  }
}

// Only ScriptError is translated into MigrationError; every other exception thrown by work passes
// through unchanged.
void guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const ScriptError& e) {
    throw MigrationError{toUtf8(e.description())};
  }
}

}  // namespace

void migrateToServer(const fs::path& site, const std::u16string& server,
                     const MigrationProgress& progress) {
  const SiteSettings settings = loadSiteSettings(site);
  guarded([&] {
    const db::DatabaseTarget target = db::databaseTarget(server, settings.folder);
    if (target.engine != db::SqlEngine::PostgreSQL) {
      throw MigrationError{"the target must be a PostgreSQL database (postgresql://...)"};
    }
    const std::string schema = siteSchema() + readSchema("collector.sql");
    auto to = std::make_shared<db::Session>();
    to->open(target);
    // The check runs before the transaction and the schema script, so a refusal changes nothing on
    // the server.
    requireEmpty(to, schema);
    auto siteDb = openDatabase(settings.connstr, settings.folder);
    // The schema and every row in one transaction: a failure leaves the server as it was.
    to->begin();
    try {
      db::runSqlScript(to, fromUtf8(schema), false);
      std::vector<std::u16string> siteTables;
      for (const auto& table : siteDb->engine().tableNames()) {
        // A collector table is skipped only when the collector has its own connection, because its
        // rows then come from that database below; otherwise every site table is copied.
        if (settings.cinfoconnstr.empty() || settings.cinfoconnstr == settings.connstr ||
            !isCollectorTable(table)) {
          siteTables.push_back(table);
        }
      }
      copyTables(siteDb, to, "site", siteTables, progress);
      if (!settings.cinfoconnstr.empty() && settings.cinfoconnstr != settings.connstr) {
        auto collector = openDatabase(settings.cinfoconnstr, settings.folder);
        copyTables(collector, to, "collector", collector->engine().tableNames(), progress);
      }
      to->commit();
    } catch (...) {
      // Rolls back only while the session is open with a transaction under way, then rethrows the
      // original exception.
      if (to->isOpen() && to->engine().inTransaction()) to->rollback();
      throw;
    }
    // Settings change only after the commit; the site and the collector connections both name the
    // same server database.
    const std::u16string stored = storedConnection(target, settings.folder);
    saveConnections(settings.folder, stored, stored);
    progress("the site now uses " + toUtf8(target.shown) + " (" + kSettingsFile + " updated)");
  });
}

void migrateToFiles(const std::u16string& server, const fs::path& site,
                    const MigrationProgress& progress) {
  const SiteSettings settings = loadSiteSettings(site);
  const fs::path siteFile = settings.folder / "data" / "site.db";
  const fs::path collectorFile = settings.folder / "data" / "collector.db";
  // Both files are checked before anything is created, so existing files are neither overwritten
  // nor removed by the cleanup below.
  for (const fs::path& file : {siteFile, collectorFile}) {
    if (fs::exists(file)) {
      throw MigrationError{file.string() + " exists; move it away (or remove it) first"};
    }
  }
  // Set once the data folder exists, just before the files are made; a failure before that, such
  // as a non-PostgreSQL source, deletes nothing.
  bool made = false;
  try {
    guarded([&] {
      const db::DatabaseTarget source = db::databaseTarget(server, settings.folder);
      if (source.engine != db::SqlEngine::PostgreSQL) {
        throw MigrationError{"the source must be a PostgreSQL database (postgresql://...)"};
      }
      auto from = std::make_shared<db::Session>();
      from->open(source);
      fs::create_directories(siteFile.parent_path());
      made = true;
      db::createDatabase(siteFile, siteSchema());
      db::createDatabase(collectorFile, readSchema("collector.sql"));
      auto siteDb = openDatabase(u"Driver=SQLite;Database=data/site.db", settings.folder);
      auto collector = openDatabase(u"Driver=SQLite;Database=data/collector.db", settings.folder);
      std::vector<std::u16string> siteTables, queueTables;
      for (const auto& table : from->engine().tableNames()) {
        (isCollectorTable(table) ? queueTables : siteTables).push_back(table);
      }
      // Each file commits on its own, so the site file may be committed when the collector copy
      // fails; the catch below then removes both files and their -wal and -shm companions.
      for (const auto& [to, tables, label] :
           {std::tuple{siteDb, siteTables, "site"}, std::tuple{collector, queueTables, "collector"}}) {
        to->begin();
        copyTables(from, to, label, tables, progress);
        to->commit();
      }
    });
  } catch (...) {
    if (made) {
      std::error_code ec;
      for (const fs::path& file : {siteFile, collectorFile}) {
        // Errors from removal go into ec, so cleanup cannot replace the exception being rethrown.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file) += suffix, ec);
      }
    }
    throw;
  }
  saveConnections(settings.folder, u"Driver=SQLite;Database=data/site.db",
                  u"Driver=SQLite;Database=data/collector.db");
  progress("the site now uses " + siteFile.string() + " and " + collectorFile.string() + " (" +
           kSettingsFile + " updated)");
}

}  // namespace vaxor::cli
