#pragma once
// The handler pages of a site: every server page that `vaxor serve` answers. To add one, write
// its handler in a file of its own below web/pages/ and add its path here (see
// docs/architecture.md, "Adding a handler page").

#include <string>
#include <string_view>

#include "web/page_table.h"

namespace vaxor::web {

// `siteDatabase` is the connection string of the site database, which the member pages put into
// the session as "StrCon"; `cgiPath` is the site's CgiPath, the folder of its dynamic pages
// ("/cgi/").
PageTable sitePages(const std::u16string& siteDatabase, std::string_view cgiPath = "/cgi/");

}  // namespace vaxor::web
