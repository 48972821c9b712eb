#pragma once
// Which pages a change of articles reaches, from the state the last run left and the articles as
// they are now. The pages an article is named on:
// - its own pages;
// - the previous and next links of its neighbours in the class (by id, among listed articles),
//   before and after the change;
// - related lists (the newest articles sharing a keyword, at most 100 of them): only an article
//   among the newest 100 + |changes| that carry one of its keywords can stand in such a list, and
//   then every article carrying that keyword is built again;
// - article lists of any page, whose rows were kept: a page that shows a changed article is built
//   again; when a change touched a column the key statements name, every list is read again
//   (its keys only) and a page whose rows moved or whose list changed length is built again too;
// - pages that count articles beyond their lists (class blocks): on any change.
// The answer may hold pages that come out the same; the writer leaves those untouched.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "incremental/article_states.h"
#include "incremental/publish_state.h"

namespace vaxor::incremental {

struct Rebuilds {
  std::set<int64_t> changed;                          // articles whose state differs
  std::set<int64_t> articles;                         // to publish again
  std::set<int64_t> articlesRemoved;                  // no longer published: their pages go
  std::set<OwnerKey> wholeOwners;                     // other owners to build with all their pages
  std::map<OwnerKey, std::set<int64_t>> singlePages;  // class pages to build one by one

  bool empty() const {
    return articles.empty() && articlesRemoved.empty() && wholeOwners.empty() &&
           singlePages.empty();
  }
};

struct ChangeFacts {
  const ArticleStates& before;
  const ArticleStates& now;
  const std::vector<StoredWindow>& windows;
  const std::set<OwnerKey>& readingEveryArticle;
  // The list digests of `before` and `now` cover the same columns, those the stored key
  // statements name: when no changed article's list digest moved, no list moved either.
  bool listDigestsComparable = false;
  // The keys of a list, in order, as the key statement gives them now.
  std::function<std::vector<int64_t>(const std::u16string& keyQuery)> listKeys;
};

Rebuilds findRebuilds(const ChangeFacts& facts);

}  // namespace vaxor::incremental
