#pragma once
// A site served on a free loopback port for the length of a test: the temporary site of
// SiteFixture, its web root and database, the site's handler pages plus the test pages, and the
// error lines the server wrote.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/site_fixture.h"
#include "web/access_log.h"
#include "web/http_server.h"
#include "web/web_site.h"

namespace vaxor::test {

struct WebSiteFixtureOptions {
  web::HttpLimits limits;
  unsigned pageWorkers = 2;
  // Session values every page starts with, and application values (WebSiteOptions).
  KeyedValues sessionStart;
  KeyedValues applicationStart;
};

class WebSiteFixture {
 public:
  explicit WebSiteFixture(WebSiteFixtureOptions options = {});
  ~WebSiteFixture();

  SiteFixture& site() { return site_; }
  uint16_t port() const { return server_->port(); }
  web::HttpServer& server() { return *server_; }
  // The error lines so far (event-log entries of pages, failures).
  std::vector<std::string> errors() const;

 private:
  SiteFixture site_;
  web::AccessLog accessLog_{nullptr};
  mutable std::mutex mutex_;
  std::vector<std::string> errors_;
  std::unique_ptr<web::WebSite> webSite_;
  std::unique_ptr<web::HttpServer> server_;
};

}  // namespace vaxor::test
