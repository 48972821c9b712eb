#pragma once
// A site on the web: static files from its web root, handler pages from its page table, sessions
// in its database, and faults that never show the visitor more than a plain 500 page.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/page/context.h"
#include "host/page/factory.h"
#include "host/page/keyed_values.h"
#include "host/page/values.h"
#include "web/access_log.h"
#include "web/http_server.h"
#include "web/page_request.h"
#include "web/page_table.h"
#include "web/session_store.h"
#include "web/static_files.h"

namespace vaxor::web {

// The cookie that carries a visitor's session key.
inline constexpr std::string_view kSessionCookie = "vaxor_session";

// The application value that names the site's charset, for pages that read the site's files.
inline constexpr std::u16string_view kSiteCharset = u"SiteCharset";

struct WebSiteOptions {
  std::filesystem::path siteFolder;  // relative database paths resolve here
  std::filesystem::path webRoot;
  std::string charset = "gb2312";
  std::u16string siteDatabase;  // connection string of the site database, which keeps sessions
  std::chrono::minutes sessionTimeout{20};
  std::vector<std::string> trustedProxies = {"127.0.0.1", "::1"};
  bool syslog = true;  // event-log entries of pages also go to syslog
  // How far labels may grow a page before its expansion stops as a failure.
  std::size_t maxPageCharacters = ScriptingContext::kDefaultMaxPageCharacters;
  // What the site's start-up script once set: session values every page starts with ("connstr",
  // "cinfoconnstr", "siteid"), which are not stored with the visitor's session, and application
  // values set when the site starts. "connstr" defaults to `siteDatabase`.
  KeyedValues sessionStart;
  KeyedValues applicationStart;
  // How pages fetch remote pages (the portal's feeds): the site's fetch settings.
  http::FetchPolicy fetch{};
};

class WebSite : public HttpHandler {
 public:
  // `errors` receives every event-log entry of the pages and the details of failures, one line
  // each. Throws when the web root cannot be opened, and ScriptError when the site database
  // cannot.
  WebSite(WebSiteOptions options, PageTable pages, const ObjectFactory& factory,
          AccessLog& accessLog, std::function<void(std::string_view)> errors);

  std::optional<HttpResponse> answerAtOnce(const HttpRequest& head) override;
  HttpResponse answerPage(const HttpRequest& request) override;
  void completed(const HttpRequest& request, int status, uint64_t bytes) override;

  Application& application() { return *application_; }

 private:
  HttpResponse runPage(const HttpRequest& request, const RequestPath& path, const Page& entry);
  HttpResponse fault(const HttpRequest& request, std::u16string_view detail);

  WebSiteOptions options_;
  PageTable pages_;
  const ObjectFactory& factory_;
  AccessLog& accessLog_;
  std::function<void(std::string_view)> errors_;
  StaticFiles files_;
  SessionStore sessions_;
  PageRequestSettings requestSettings_;
  std::shared_ptr<Application> application_;
};

}  // namespace vaxor::web
