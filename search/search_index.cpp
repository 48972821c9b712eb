#include "search/search_index.h"

#include "host/db/connection.h"
#include "host/db/session.h"
#include "search/fts_index.h"
#include "search/scan_index.h"

namespace vaxor::search {

std::unique_ptr<SearchIndex> openSearchIndex(db::Connection& site) {
  // The full-text index lives in an embedded database; a server database gets the scan.
  if (site.isOpen() && site.session()->engineKind() == db::SqlEngine::SQLite) {
    return std::make_unique<FtsIndex>(site.session());
  }
  return std::make_unique<ScanIndex>(site);
}

void refreshSearchIndex(db::Connection& site) {
  openSearchIndex(site)->refresh();
}

}  // namespace vaxor::search
