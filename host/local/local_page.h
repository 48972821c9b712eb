#pragma once
// The in-process host: builds one page's scripting context for the command line and the tests,
// with the response in a buffer or a stream, a settable clock and captured event-log entries.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/page/context.h"
#include "host/page/server.h"

namespace vaxor {

// Keeps everything written to the response; optionally passes it on to another sink as well.
class BufferSink : public ResponseSink {
 public:
  explicit BufferSink(ResponseSink* forward = nullptr) : forward_(forward) {}
  void write(std::u16string_view text) override;
  void flush() override;
  bool connected() const override { return connected_ && (!forward_ || forward_->connected()); }
  void setConnected(bool connected) { connected_ = connected; }
  const std::u16string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  ResponseSink* forward_;
  std::u16string text_;
  bool connected_ = true;
};

struct LocalPageSettings {
  std::filesystem::path webRoot;     // "/" maps here
  std::filesystem::path siteFolder;  // relative database paths resolve here
  std::optional<Date> now;           // a fixed page clock; the system clock when unset
  bool syslog = true;                // also send event-log entries to syslog
  http::FetchPolicy fetch{};         // its state folder defaults to "data/http" below siteFolder
  // The process's Application, when the host shares one among its pages; a new one when unset.
  std::shared_ptr<Application> application;
  std::size_t maxPageCharacters = ScriptingContext::kDefaultMaxPageCharacters;
};

class LocalPage {
 public:
  // `forward` receives the response as it is flushed (a terminal, for instance).
  LocalPage(const ObjectFactory& factory, LocalPageSettings settings,
            ResponseSink* forward = nullptr);
  ~LocalPage();
  LocalPage(const LocalPage&) = delete;
  LocalPage& operator=(const LocalPage&) = delete;

  ScriptingContext& context() { return context_; }
  Request& request() { return *context_.request; }
  Response& response() { return *context_.response; }
  Server& server() { return *context_.server; }
  Session& session() { return *context_.session; }
  Application& application() { return *context_.application; }
  BufferSink& sink() { return sink_; }
  const std::vector<EventEntry>& events() const { return events_->entries(); }
  // Replaces the page clock with a fixed time.
  void setNow(Date now);

  // Server.CreateObject: the object is started with this page's context when it takes one, and
  // ended with the page.
  ObjectPtr createObject(std::u16string_view progId);
  // Ends the page: OnEndPage on the page objects, then the rest of the response is flushed.
  void end();
  // The whole response body so far, flushed or not.
  std::u16string responseText();

 private:
  BufferSink sink_;
  std::shared_ptr<FixedClock> fixedClock_;
  std::shared_ptr<CapturingEventLog> events_;
  ScriptingContext context_;
  std::vector<std::weak_ptr<Dispatch>> pageObjects_;
  bool ended_ = false;
};

}  // namespace vaxor
