#include "cli/publish_run.h"

#include <sqlite3.h>

#include "app/objects.h"
#include "host/db/connection_string.h"
#include "host/db/handle_pool.h"
#include "host/db/session.h"
#include "host/encoding.h"
#include "host/local/local_page.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

// Without statistics the planner takes "Deleted=0" for a narrow search and sorts what it finds,
// so every related-articles list of every article would read the whole table. A database that
// has never been analysed is analysed once (milliseconds for thousands of articles); every list
// names its full order, so plans change the speed, never the pages.
void gatherStatisticsOnce(sqlite3* db) {
  sqlite3_stmt* probe = nullptr;
  const bool analysed =
      sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name='sqlite_stat1'", -1, &probe,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(probe) == SQLITE_ROW;
  sqlite3_finalize(probe);
  if (!analysed) sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
}

}  // namespace

PublishRun::PublishRun(SiteSettings settings, PublishProgress& progress)
    : settings_(std::move(settings)), progress_(progress) {
  app::registerAllObjects(factory_);
  // Every call is a page with its own connections; the handles stay open between them.
  db::HandlePool::shared().enable(8);
  session_.set(u"connstr", Variant(settings_.connstr));
  session_.set(u"cinfoconnstr", Variant(settings_.cinfoconnstr));
  session_.set(u"siteid", Variant(settings_.siteId));
  prepareDatabases();
}

void PublishRun::reportError(const std::string& text) {
  ++errors_;
  progress_.note("error: " + text);
}

std::u16string PublishRun::request(std::u16string_view method, std::vector<Variant>& args,
                                   KeyedValues& session) {
  return request(
      toUtf8(method),
      [&](Dispatch& component) { component.invoke(method, CallKind::Method, args); }, session);
}

std::u16string PublishRun::request(std::string_view what,
                                   const std::function<void(Dispatch& component)>& calls,
                                   KeyedValues& session) {
  if (stopped()) return {};
  LocalPageSettings pageSettings;
  pageSettings.webRoot = settings_.webRoot;
  pageSettings.siteFolder = settings_.folder;
  pageSettings.fetch = settings_.fetch;
  ProgressLines lines(progress_);
  LocalPage page(factory_, pageSettings, &lines);
  page.response().setBuffered(false);
  for (const auto& [key, value] : session.items()) page.session().set(key, value);
  try {
    ObjectPtr component = page.createObject(u"vaxor.zolcode4");
    std::vector<Variant> none;
    component->invoke(u"syscode", CallKind::Method, none);
    calls(*component);
    component->invoke(u"sysend", CallKind::Method, none);
  } catch (const PageEnded&) {
    if (progress_.stopping()) stopped_ = true;
  } catch (const ScriptError& e) {
    reportError(std::string(what) + ": " + toUtf8(e.description()));
  }
  for (const auto& event : page.events()) {
    if (watcher_) watcher_(event);
    if (event.type == EventType::Error) reportError(toUtf8(event.text));
  }
  session = page.session().contents();
  return page.responseText();
}

// Before the first page: each database is analysed if it never was. The handle then waits in the
// pool for the pages, which keeps the database open for the whole run (the last connection to
// close would otherwise checkpoint and remove the write-ahead log after every batch).
void PublishRun::prepareDatabases() {
  for (const std::u16string* connstr : {&settings_.connstr, &settings_.cinfoconnstr}) {
    if (connstr->empty()) continue;
    try {
      db::Session session;
      session.open(db::sqliteDatabasePath(*connstr, settings_.folder));
      gatherStatisticsOnce(session.handle());
    } catch (const ScriptError&) {
      // A database that cannot be opened is reported by the pages that use it.
    }
  }
}

}  // namespace vaxor::cli
