#include "web/site_pages.h"

namespace vaxor::web {

PageTable sitePages() {
  PageTable pages;
  // pages.add("/search.asp", pages::search);   <- one line per page, in path order
  return pages;
}

}  // namespace vaxor::web
