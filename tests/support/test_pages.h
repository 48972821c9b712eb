#pragma once
// Handler pages that exist only for tests of the web host: they echo what a request carried,
// keep session values, answer in every way a page can, fail, take their time and fetch pages of
// their own server. The test server program serves them beside the site's pages.

#include "web/page_table.h"

namespace vaxor::test {

void addTestPages(web::PageTable& pages);

}  // namespace vaxor::test
