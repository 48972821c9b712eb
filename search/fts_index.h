#pragma once
// The search index of a site database on SQLite: an FTS5 table of the tokens of search_text.h
// (stored without the text, which stays in Article), one row per listed article, whose row id
// orders the articles newest first, so that a page of results is read from the index alone.
//
// Triggers on Article note every insert, delete and change of an indexed column in the table
// SearchChange, with the values the index holds for that article, whoever makes the change (the
// publishing and harvesting runs, an administrator's SQL, another program); refresh() applies
// what was noted. A database without the index, with its triggers gone, or with the index of an
// older tokenizer gets the index built afresh from Article.

#include <memory>

#include "search/search_index.h"

namespace vaxor::db {
class Session;
}

namespace vaxor::search {

class FtsIndex : public SearchIndex {
 public:
  explicit FtsIndex(std::shared_ptr<db::Session> session) : session_(std::move(session)) {}

  void refresh() override;
  SearchHits find(const SearchQuery& query, int64_t offset, int64_t limit) override;

  // Builds the index afresh from Article, whatever state it is in.
  void rebuild();

 private:
  bool schemaCurrent();
  void build();
  void applyChanges();

  std::shared_ptr<db::Session> session_;
};

}  // namespace vaxor::search
