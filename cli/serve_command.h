#pragma once
// `vaxor serve`: the site's application server, until SIGINT or SIGTERM.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "web/page_table.h"

namespace vaxor::cli {

// The handler pages of a site whose dynamic pages live below `cgiPath` ("/cgi/").
using SitePagesMaker = std::function<web::PageTable(std::string_view cgiPath)>;

// `pages` makes the handler pages to serve: web::sitePages, or more for tests.
int runServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const SitePagesMaker& pages);

}  // namespace vaxor::cli
