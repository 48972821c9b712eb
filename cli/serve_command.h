#pragma once
// `vaxor serve`: the site's application server, until SIGINT or SIGTERM.

#include <functional>
#include <iosfwd>

#include "web/page_table.h"

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor serve`, which serves the site's handler pages (web::sitePages); `addPages`,
// when given, adds more to them (the test pages). Exit status 0 after a stop signal, 2 when the
// site or the address cannot be used.
void addServeCommand(CommandLine& commands, std::ostream& out, std::ostream& err,
                     std::function<void(web::PageTable&)> addPages = nullptr);

}  // namespace vaxor::cli
