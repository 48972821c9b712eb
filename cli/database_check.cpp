#include "cli/database_check.h"

#include <array>
#include <memory>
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

// The embedded engine's own check of every page of the file; empty when it is sound. A
// database server keeps its own pages sound.
std::string integrityFaults(db::Session& session) {
  if (session.engineKind() != db::SqlEngine::SQLite) return "";
  try {
    const std::unique_ptr<db::EngineStatement> check =
        session.engine().prepare("PRAGMA quick_check");
    std::string faults;
    for (int shown = 0; shown < kFaultsShown && check->step(); ++shown) {
      const std::string text = check->textOrEmpty(0);
      if (text == "ok") break;
      faults += (faults.empty() ? "" : "; ") + text;
    }
    return faults;
  } catch (const db::EngineError& e) {
    return e.message;
  }
}

// "the site database FILE" (or the server database in words), never with a password.
std::string databaseName(const SiteSettings& settings) {
  try {
    const db::DatabaseTarget target = db::databaseTarget(settings.connstr, settings.folder);
    if (target.engine == db::SqlEngine::SQLite) return "the site database " + target.file.string();
    return "the site database, " + toUtf8(target.shown) + ",";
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
    if (const std::string faults = integrityFaults(*site.session()); !faults.empty()) {
      return name + " is damaged: " + faults;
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
