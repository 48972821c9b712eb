/*
 * Builds one page's scripting context in process. The response writes into a BufferSink that keeps
 * every character and can pass it on to another sink, the event log captures entries, and the
 * clock is either fixed or the system's. Page objects made through createObject are remembered
 * weakly, so that end can call OnEndPage on those still alive before the response finishes. end
 * runs only once, whether it is called directly or by the destructor. responseText flushes the
 * response first, so buffered output reaches the sink.
 */
#include "host/local/local_page.h"

namespace vaxor {

void BufferSink::write(std::u16string_view text) {
  text_.append(text);
  if (forward_) forward_->write(text);
}

void BufferSink::flush() {
  if (forward_) forward_->flush();
}

LocalPage::LocalPage(const ObjectFactory& factory, LocalPageSettings settings,
                     ResponseSink* forward)
    : sink_(forward), events_(std::make_shared<CapturingEventLog>(settings.syslog)) {
  context_.application = settings.application ? settings.application
                                              : std::make_shared<Application>(u"Application");
  context_.session = std::make_shared<Session>(u"Session");
  context_.request = std::make_shared<Request>();
  context_.response = std::make_shared<Response>(sink_);
  context_.eventLog = events_;
  context_.siteFolder = settings.siteFolder;
  context_.maxPageCharacters = settings.maxPageCharacters;
  context_.fetch = settings.fetch;
  // An empty state folder in the given policy falls back to data/http below the site folder, for
  // example /site/data/http.
  if (context_.fetch.stateFolder.empty()) {
    context_.fetch.stateFolder = settings.siteFolder / "data" / "http";
  }
  if (settings.now) {
    fixedClock_ = std::make_shared<FixedClock>(*settings.now);
    context_.clock = fixedClock_;
  } else {
    context_.clock = std::make_shared<SystemClock>();
  }
  // The server is built last, so the context it is given already has every other member set.
  context_.server = std::make_shared<Server>(settings.webRoot, factory, context_);
}

LocalPage::~LocalPage() {
  try {
    end();
  } catch (...) {
    // A page object that fails while ending must not take the host down with it.
  }
}

void LocalPage::setNow(Date now) {
  fixedClock_ = std::make_shared<FixedClock>(now);
  context_.clock = fixedClock_;
}

ObjectPtr LocalPage::createObject(std::u16string_view progId) {
  ObjectPtr object = context_.server->CreateObject(progId);
  // Only page objects are kept, and weakly, so this list never keeps an object alive past the
  // script's own references.
  if (dynamic_cast<PageObject*>(object.get())) pageObjects_.push_back(object);
  return object;
}

void LocalPage::end() {
  if (ended_) return;
  // The flag is set before the calls, so a second end, including the destructor's, does nothing
  // even when an OnEndPage threw.
  ended_ = true;
  for (auto& weak : pageObjects_) {
    if (auto object = weak.lock()) {
      if (auto* page = dynamic_cast<PageObject*>(object.get())) page->OnEndPage();
    }
  }
  context_.response->finish();
}

std::u16string LocalPage::responseText() {
  context_.response->Flush();
  return sink_.text();
}

}  // namespace vaxor
