#pragma once
// The handler pages of a site: every server page that `vaxor serve` answers. To add one, write
// its handler in a file of its own below web/pages/ and add its path here (see
// docs/architecture.md, "Adding a handler page").

#include "web/page_table.h"

namespace vaxor::web {

PageTable sitePages();

}  // namespace vaxor::web
