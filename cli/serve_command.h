#pragma once
// `vaxor serve`: the site's application server, until SIGINT or SIGTERM.

#include <iosfwd>

#include "web/page_table.h"

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor serve`; `pages` are the handler pages to serve: web::sitePages(), or more for
// tests. Exit status 0 after a stop signal, 2 when the site or the address cannot be used.
void addServeCommand(CommandLine& commands, std::ostream& out, std::ostream& err,
                     web::PageTable pages);

}  // namespace vaxor::cli
