#pragma once
// One publishing run: every publisher call is a page of its own, as the administration pages made
// one request per call, and the session carries over from page to page. Pages of one run may be
// published at the same time, each carrying a session of its own (see cli/article_batches.h).

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/progress.h"
#include "cli/site_settings.h"
#include "host/dispatch.h"
#include "host/page/event_log.h"
#include "host/page/factory.h"
#include "host/page/keyed_values.h"
#include "host/variant.h"
#include "incremental/run_recorder.h"

namespace vaxor::cli {

class PublishRun {
 public:
  PublishRun(SiteSettings settings, PublishProgress& progress);

  const SiteSettings& settings() const { return settings_; }
  int errors() const { return errors_.load(); }
  void reportError(const std::string& text);
  bool stopped() const { return stopped_.load(); }
  const KeyedValues& session() const { return session_; }
  // Called with every event-log entry of every page from now on.
  void watchEvents(std::function<void(const EventEntry&)> watcher) { watcher_ = std::move(watcher); }
  void setSession(KeyedValues session) { session_ = std::move(session); }

  // Pages of the run leave a file that already holds their bytes (stamp aside) untouched.
  void keepSameBytes() { keepSameBytes_ = true; }
  // Runs `step` on this thread with the files its pages write owned by `kind` (the home page,
  // the label scripts ...): what a later run needs to know which pages to build again.
  void owned(std::u16string_view kind, const std::function<void()>& step);
  // What the pages of every thread wrote and showed so far; the run forgets it.
  incremental::OwnerRecords takeRecords();
  // Files left untouched because they already held their bytes.
  int64_t unchangedFiles();

  // Calls one method of a new component object between syscode and sysend, with `session` as
  // the page's session before and after; returns the response text. The page may end early (the
  // run was stopped, or the publisher ended it). Safe to call from several threads at once with
  // different sessions.
  std::u16string request(std::u16string_view method, std::vector<Variant>& args,
                         KeyedValues& session);
  // The same for a page that makes several calls of its own on the component object; a call
  // that fails is reported under `what`.
  std::u16string request(std::string_view what,
                         const std::function<void(Dispatch& component)>& calls,
                         KeyedValues& session);
  std::u16string request(std::string_view what,
                         const std::function<void(Dispatch& component)>& calls) {
    return request(what, calls, session_);
  }
  // The same with the run's own session.
  std::u16string request(std::u16string_view method, std::vector<Variant>& args) {
    return request(method, args, session_);
  }
  std::u16string request(std::u16string_view method, std::vector<Variant>&& args) {
    return request(method, args, session_);
  }

 private:
  void prepareDatabases();
  // The recorder of this thread's pages.
  incremental::RunRecorder& recorder();

  SiteSettings settings_;
  PublishProgress& progress_;
  ObjectFactory factory_;
  KeyedValues session_;
  std::atomic<int> errors_ = 0;
  std::atomic<bool> stopped_ = false;
  std::function<void(const EventEntry&)> watcher_;
  bool keepSameBytes_ = false;
  std::mutex recordersMutex_;
  std::map<std::thread::id, std::unique_ptr<incremental::RunRecorder>> recorders_;
};

}  // namespace vaxor::cli
