#pragma once
// `vaxor serve`: the site's application server, until SIGINT or SIGTERM.

#include <iosfwd>
#include <string>
#include <vector>

#include "web/page_table.h"

namespace vaxor::cli {

// `pages` are the handler pages to serve: web::sitePages(), or more for tests.
int runServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    web::PageTable pages);

}  // namespace vaxor::cli
