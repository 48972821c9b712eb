/*
 * Builds a web site on the temporary site of SiteFixture and serves it on loopback with an
 * HttpServer, on a port the system picks. The site and the server both report error lines through
 * one callback, which appends them to errors_ under mutex_; errors() copies that list under the
 * same lock. The site's own pages and the test pages share one page table, and the destructor
 * takes the objects down in reverse order.
 */
#include "tests/support/web_site_fixture.h"

#include "tests/support/test_pages.h"
#include "web/site_pages.h"

namespace vaxor::test {

WebSiteFixture::WebSiteFixture(WebSiteFixtureOptions options) : site_({.connect = false}) {
  // Called from the server's network and page threads, hence the lock around the append.
  auto record = [this](std::string_view line) {
    std::lock_guard lock(mutex_);
    errors_.emplace_back(line);
  };
  const std::u16string database = u"Driver=SQLite;Database=site.db";
  web::PageTable pages = web::sitePages(database);
  addTestPages(pages);
  webSite_ = std::make_unique<web::WebSite>(
      web::WebSiteOptions{.siteFolder = site_.folder(),
                          .webRoot = site_.webRoot(),
                          .charset = "gb2312",
                          .siteDatabase = database,
                          .syslog = false,
                          .sessionStart = options.sessionStart,
                          .applicationStart = options.applicationStart},
      std::move(pages), site_.factory(), accessLog_, record);
  // Port 0 lets the system choose a free port, which port() then reports.
  server_ = std::make_unique<web::HttpServer>(
      web::HttpServerOptions{.address = "127.0.0.1",
                             .port = 0,
                             .limits = options.limits,
                             .networkThreads = 2,
                             .pageWorkers = options.pageWorkers},
      *webSite_, record);
}

WebSiteFixture::~WebSiteFixture() {
  // Stops the server first, waiting up to five seconds, so no request is still running when the
  // web site it serves is destroyed.
  server_->stop(std::chrono::seconds(5));
  server_.reset();
  webSite_.reset();
}

std::vector<std::string> WebSiteFixture::errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

}  // namespace vaxor::test
