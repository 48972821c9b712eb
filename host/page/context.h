#pragma once
// The scripting context that the host hands to every object a page creates, and the interface of
// objects that want it.

#include <cstddef>
#include <filesystem>
#include <memory>

#include "host/http/fetch_policy.h"
#include "host/page/clock.h"
#include "host/page/event_log.h"
#include "host/page/request.h"
#include "host/page/response.h"
#include "host/page/values.h"

namespace vaxor {

class Server;

struct ScriptingContext {
  std::shared_ptr<Server> server;
  std::shared_ptr<Application> application;
  std::shared_ptr<Request> request;
  std::shared_ptr<Session> session;
  std::shared_ptr<Response> response;
  std::shared_ptr<const Clock> clock;
  std::shared_ptr<EventLog> eventLog;
  // The folder against which relative database paths resolve: the site folder, or for a page
  // description run from a file, that file's folder.
  std::filesystem::path siteFolder;
  // The most characters a page's text may grow to while its labels are expanded: far beyond any
  // real page, and a bound on what labels that include each other over and over can cost.
  std::size_t maxPageCharacters = kDefaultMaxPageCharacters;
  static constexpr std::size_t kDefaultMaxPageCharacters = std::size_t{16} << 20;
  // How remote pages are fetched (the site's settings); stateFolder filled in by the host or
  // taken as "data/http" below the site folder.
  http::FetchPolicy fetch;
};

// Objects that take the page context: the host calls OnStartPage right after creating one for a
// page, and OnEndPage when the page ends.
class PageObject {
 public:
  virtual ~PageObject() = default;
  virtual void OnStartPage(ScriptingContext& context) = 0;
  virtual void OnEndPage() {}
};

}  // namespace vaxor
