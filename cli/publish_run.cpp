#include "cli/publish_run.h"

#include <optional>

#include "app/objects.h"
#include "frame/publish_context.h"
#include "host/db/connection.h"
#include "host/db/connection_string.h"
#include "host/db/handle_pool.h"
#include "host/db/session.h"
#include "host/encoding.h"
#include "host/local/local_page.h"
#include "host/script_error.h"
#include "search/search_index.h"

namespace vaxor::cli {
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
  incremental::RunRecorder& context = recorder();
  std::optional<frame::PublishContext::Lend> lend;
  if (frame::PublishContext::current() != &context) lend.emplace(context);
  LocalPageSettings pageSettings;
  pageSettings.webRoot = settings_.webRoot;
  pageSettings.siteFolder = settings_.folder;
  pageSettings.maxPageCharacters = settings_.maxPageCharacters;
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

incremental::RunRecorder& PublishRun::recorder() {
  const std::lock_guard lock(recordersMutex_);
  std::unique_ptr<incremental::RunRecorder>& mine = recorders_[std::this_thread::get_id()];
  if (!mine) mine = std::make_unique<incremental::RunRecorder>(settings_.webRoot, keepSameBytes_);
  return *mine;
}

void PublishRun::owned(std::u16string_view kind, const std::function<void()>& step) {
  const frame::PublishContext::Lend lend(recorder());
  const frame::PublishContext::Owner owner(kind, 0);
  step();
}

incremental::OwnerRecords PublishRun::takeRecords() {
  const std::lock_guard lock(recordersMutex_);
  incremental::OwnerRecords all;
  for (auto& [thread, recorder] : recorders_) {
    for (auto& [key, record] : recorder->owners()) all[key].merge(std::move(record));
    recorder->owners().clear();
  }
  return all;
}

int64_t PublishRun::unchangedFiles() {
  const std::lock_guard lock(recordersMutex_);
  int64_t unchanged = 0;
  for (const auto& [thread, recorder] : recorders_) unchanged += recorder->unchanged();
  return unchanged;
}

// Before the first page: each database is analysed if it never was (without statistics the
// planners read whole tables for the related-articles lists; every list names its full order, so
// plans change the speed, never the pages). The handle then waits in the
// pool for the pages, which keeps the database open for the whole run (the last connection to
// close would otherwise checkpoint and remove the write-ahead log after every batch).
void PublishRun::prepareDatabases() {
  // The article search follows what changed since the last run (harvested and edited articles)
  // before the run publishes the pages that link to them; the first run builds it.
  try {
    db::Connection site;
    site.setSiteFolder(settings_.folder);
    site.open(settings_.connstr);
    search::refreshSearchIndex(site);
  } catch (const ScriptError& e) {
    reportError("the search index could not be brought up to date: " + toUtf8(e.description()));
  }
  for (const std::u16string* connstr : {&settings_.connstr, &settings_.cinfoconnstr}) {
    if (connstr->empty()) continue;
    try {
      auto session = std::make_shared<db::Session>();
      session->open(db::databaseTarget(*connstr, settings_.folder));
      session->engine().gatherStatisticsOnce();
    } catch (const ScriptError&) {
      // A database that cannot be opened is reported by the pages that use it.
    }
  }
}

}  // namespace vaxor::cli
