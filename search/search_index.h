#pragma once
// The site's article search: which published, undeleted articles (Deleted=0, Passed<>0) of some
// classes have a keyword in one of their fields, newest first (UpdateTime, then ArticleID, both
// descending), a page at a time, with the number of all of them.
//
// On SQLite the search reads a full-text index of its own (search/fts_index.h) that follows
// every change to the articles; on any other database it scans the articles with LIKE
// (search/scan_index.h). Callers see only this interface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vaxor::db {
class Connection;
}

namespace vaxor::search {

enum class SearchField { Title, Content, Author, Editor };

struct SearchQuery {
  SearchField field = SearchField::Title;
  std::vector<int64_t> classes;  // the classes searched; empty: all
  std::u16string keyword;
};

struct SearchHits {
  int64_t total = 0;              // every matching article
  std::vector<int64_t> articles;  // the page asked for, newest first
};

class SearchIndex {
 public:
  virtual ~SearchIndex() = default;
  // Brings the index up to date with the articles; nothing to do for a scan.
  virtual void refresh() = 0;
  // `limit` articles from the `offset`-th match on (counting from 0). A keyword without any
  // letter, digit or Chinese character matches nothing. Failures are ScriptError.
  virtual SearchHits find(const SearchQuery& query, int64_t offset, int64_t limit) = 0;
};

// The search of the database behind `site` (an open connection, which must outlive the index).
std::unique_ptr<SearchIndex> openSearchIndex(db::Connection& site);

// Brings the search index of `site` up to date. What stores, changes or deletes articles calls
// it when done (outside any transaction of its own), so that searches find the changes at once;
// the index takes note of every change by itself, so a caller that does not call it only delays
// the work to the next search. Builds the index the first time, which takes a while on a large
// site. Failures are ScriptError.
void refreshSearchIndex(db::Connection& site);

}  // namespace vaxor::search
