#include "cli/database_check.h"

#include <sqlite3.h>

#include <array>
#include <string_view>

#include "host/db/connection.h"
#include "host/db/connection_string.h"
#include "host/db/recordset.h"
#include "host/db/session.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

// The tables every publishing run reads.
constexpr std::array<std::u16string_view, 4> kNeededTables = {u"Config", u"ArticleClass",
                                                              u"Article", u"Layout"};
// Of a damaged file, the first few faults are enough to tell what happened.
constexpr int kFaultsShown = 3;

// The engine's own check of every page of the file; empty when it is sound.
std::string integrityFaults(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  std::string faults;
  int shown = 0;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW && shown < kFaultsShown) {
    const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    const std::string text = line ? line : "";
    if (text == "ok") break;
    faults += (faults.empty() ? "" : "; ") + text;
    ++shown;
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) faults = sqlite3_errmsg(db);
  sqlite3_finalize(check);
  return faults;
}

// "the site database FILE" for a database file, without the connection's other settings.
std::string databaseName(const SiteSettings& settings) {
  try {
    return "the site database " +
           db::sqliteDatabasePath(settings.connstr, settings.folder).string();
  } catch (const ScriptError&) {
    return "the site database";
  }
}

}  // namespace

std::optional<std::string> siteDatabaseProblem(const SiteSettings& settings) {
  const std::string name = databaseName(settings);
  db::Connection site;
  site.setSiteFolder(settings.folder);
  try {
    site.open(settings.connstr);
    if (sqlite3* handle = site.session()->handle()) {
      const std::string faults = integrityFaults(handle);
      if (!faults.empty()) return name + " is damaged: " + faults;
    }
    for (std::u16string_view table : kNeededTables) {
      try {
        site.execute(u"select top 1 * from " + std::u16string(table))->close();
      } catch (const ScriptError& e) {
        return name + " has no readable table " + toUtf8(table) + ": " + toUtf8(e.description());
      }
    }
    std::shared_ptr<db::Recordset> config = site.execute(u"select top 1 SitePath from Config");
    const bool empty = config->eof();
    config->close();
    if (empty) return name + " has no Config row, which holds the site's settings";
    site.close();
  } catch (const ScriptError& e) {
    return name + " cannot be read: " + toUtf8(e.description());
  }
  return std::nullopt;
}

}  // namespace vaxor::cli
