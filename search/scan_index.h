#pragma once
// The search without an index: every listed article read with LIKE '%...%' on the field, one
// condition per term of the keyword. It serves databases other than SQLite, which have no index
// of ours yet, and it is the yardstick of the index in the benchmark. Letter case is ignored as
// LIKE ignores it; full-width letters are not folded and Latin words are not matched as
// prefixes, since a scan compares text, not tokens.

#include "search/search_index.h"

namespace vaxor::search {

class ScanIndex : public SearchIndex {
 public:
  explicit ScanIndex(db::Connection& site) : site_(site) {}

  void refresh() override {}
  SearchHits find(const SearchQuery& query, int64_t offset, int64_t limit) override;

 private:
  db::Connection& site_;
};

}  // namespace vaxor::search
