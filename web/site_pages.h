#pragma once
// The handler pages of a site: every server page that `vaxor serve` answers. To add one, write
// its handler in a file of its own below web/pages/ and add its path here (see
// docs/architecture.md, "Adding a handler page").

#include <string>

#include "web/page_table.h"

namespace vaxor::web {

// `siteDatabase` is the connection string of the site database, which the pages put into the
// session as "StrCon".
PageTable sitePages(const std::u16string& siteDatabase);

}  // namespace vaxor::web
