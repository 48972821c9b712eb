#pragma once
// `vaxor serve`: the site's application server, until SIGINT or SIGTERM.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "web/page_table.h"

namespace vaxor::cli {

// Serves the site's handler pages (web::sitePages); `addPages`, when given, adds more to them
// (the test pages).
int runServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::function<void(web::PageTable&)>& addPages = nullptr);

}  // namespace vaxor::cli
