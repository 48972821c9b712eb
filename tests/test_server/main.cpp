// `vaxor serve` with the test pages beside the site's own: for tests that need separate server
// processes, and for the benchmark of a page that reads the session.

#include <sqlite3.h>

#include <iostream>

#include "cli/serve_command.h"
#include "tests/support/test_pages.h"
#include "web/site_pages.h"

int main(int argc, char** argv) {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  vaxor::web::PageTable pages = vaxor::web::sitePages();
  vaxor::test::addTestPages(pages);
  return vaxor::cli::runServeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                     std::cerr, std::move(pages));
}
