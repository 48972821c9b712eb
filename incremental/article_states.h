#pragma once
// The articles as a publishing run sees them: for each, a digest of every column that can show
// on a page (all but the published flag Tohtml, which only the publishers set), a digest of the
// columns that the key statements of the article lists name (only a change of these can move an
// article within a list, or into or out of one), its class, its keyword list, whether lists show
// it and whether the run publishes its pages. A run keeps these beside its pages, and the next
// run compares them with the table to learn what changed.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vaxor::db {
class Connection;
}  // namespace vaxor::db

namespace vaxor::incremental {

struct ArticleState {
  std::string digest;
  std::string listDigest;  // of the columns the list statements name
  int64_t classId = 0;
  std::u16string keywords;  // KeyVAX
  bool listed = false;    // Deleted=0 and Passed<>0: lists, neighbours and related lists show it
  bool selected = false;  // the run's article selection publishes its pages

  bool operator==(const ArticleState&) const = default;
};

using ArticleStates = std::unordered_map<int64_t, ArticleState>;

struct ArticleRead {
  ArticleStates states;
  // The names (lower case) of the columns the list statements name, joined by ",": what the
  // list digests cover.
  std::string listColumns;
};

// Reads every row of Article in one pass; `selected` are the ids the run's article selection
// gives, `listQueries` the key statements of the article lists the pages show.
ArticleRead readArticleStates(db::Connection& site, const std::unordered_set<int64_t>& selected,
                              const std::set<std::u16string>& listQueries);

}  // namespace vaxor::incremental
