/*
 * Works out which pages to build again by comparing two snapshots of article states. Finder holds
 * a reference to the facts and fills one Rebuilds in run(). It first finds the changed ids, then
 * handles their own pages, neighbour links, related lists and owners reading every article, and
 * last the stored list windows. Later steps read result_.changed and add to the same sets. Because
 * run() moves the result out, each Finder is run once.
 */
#include "incremental/affected_pages.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "frame/keyword_list.h"

namespace vaxor::incremental {
namespace {

// The most rows a related list shows.
constexpr int64_t kRelatedMost = 100;

// Folds only ASCII letters, so keywords match case-insensitively in ASCII and exactly elsewhere.
std::u16string asciiLower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

// Sorted ids of the listed articles of each class in `classes`.
std::unordered_map<int64_t, std::vector<int64_t>> listedByClass(const ArticleStates& states,
                                                                const std::set<int64_t>& classes) {
  // The ids are sorted so that neighboursIn can binary-search them and neighbours follow id order.
  std::unordered_map<int64_t, std::vector<int64_t>> byClass;
  for (const auto& [id, state] : states) {
    if (state.listed && classes.contains(state.classId)) byClass[state.classId].push_back(id);
  }
  for (auto& [c, ids] : byClass) std::sort(ids.begin(), ids.end());
  return byClass;
}

struct Neighbours {
  int64_t previous = 0, next = 0;  // 0: none
  bool operator==(const Neighbours&) const = default;
};

// Returns nullopt when `id` is not in the list. For ids {3, 7, 9}, 7 gives previous 3 and next 9,
// while 3 gives previous 0 and next 7.
std::optional<Neighbours> neighboursIn(const std::vector<int64_t>& ids, int64_t id) {
  auto at = std::lower_bound(ids.begin(), ids.end(), id);
  if (at == ids.end() || *at != id) return std::nullopt;
  Neighbours n;
  if (at != ids.begin()) n.previous = *(at - 1);
  if (at + 1 != ids.end()) n.next = *(at + 1);
  return n;
}

class Finder {
 public:
  explicit Finder(const ChangeFacts& facts) : facts_(facts) {}

  Rebuilds run() {
    findChanged();
    // Stopping early is possible only when no window is stored either. Without comparable digests,
    // listWindows rereads every list even when no article changed.
    if (result_.changed.empty() && facts_.windows.empty()) return std::move(result_);
    for (int64_t id : result_.changed) ownPages(id);
    if (!result_.changed.empty()) {
      neighbourLinks();
      relatedLists();
      everyArticleReaders();
    }
    listWindows();
    // A class built whole already covers its single pages.
    for (const auto& owner : result_.wholeOwners) result_.singlePages.erase(owner);
    return std::move(result_);
  }

 private:
  const ArticleState* before(int64_t id) const {
    auto found = facts_.before.find(id);
    return found == facts_.before.end() ? nullptr : &found->second;
  }
  const ArticleState* now(int64_t id) const {
    auto found = facts_.now.find(id);
    return found == facts_.now.end() ? nullptr : &found->second;
  }

  void findChanged() {
    for (const auto& [id, state] : facts_.now) {
      const ArticleState* old = before(id);
      // A new id, a differing state (selection included) or an id gone from `now` all count as
      // changed.
      if (!old || !(*old == state)) result_.changed.insert(id);
    }
    for (const auto& [id, state] : facts_.before) {
      if (!now(id)) result_.changed.insert(id);
    }
  }

  // An article to publish again, when the run publishes it.
  void rebuildArticle(int64_t id) {
    const ArticleState* state = now(id);
    if (state && state->selected) result_.articles.insert(id);
  }

  void ownPages(int64_t id) {
    const ArticleState* state = now(id);
    const ArticleState* old = before(id);
    // An article selected now is published. One no longer selected, or gone, had pages published
    // before, and those pages are removed.
    if (state && state->selected) {
      result_.articles.insert(id);
    } else if (old && old->selected) {
      result_.articlesRemoved.insert(id);
    }
  }

  void neighbourLinks() {
    std::set<int64_t> classes;
    for (int64_t id : result_.changed) {
      for (const ArticleState* s : {before(id), now(id)}) {
        if (s && s->listed) classes.insert(s->classId);
      }
    }
    const auto oldLists = listedByClass(facts_.before, classes);
    const auto newLists = listedByClass(facts_.now, classes);
    static const std::vector<int64_t> kNone;
    for (int64_t c : classes) {
      auto o = oldLists.find(c);
      const std::vector<int64_t>& oldIds = o == oldLists.end() ? kNone : o->second;
      auto n = newLists.find(c);
      // A class with no listed article now has no neighbour links left to refresh.
      if (n == newLists.end()) continue;
      for (int64_t id : n->second) {
        const Neighbours links = *neighboursIn(n->second, id);
        const std::optional<Neighbours> was = neighboursIn(oldIds, id);
        // The article is rebuilt when it was not listed before, when its neighbours differ, or
        // when a neighbour itself changed even though the links still point to the same ids.
        if (!was || !(*was == links) || result_.changed.contains(links.previous) ||
            result_.changed.contains(links.next)) {
          rebuildArticle(id);
        }
      }
    }
  }

  void relatedLists() {
    // Per keyword of a changed article: the listed articles whose list holds it exactly as
    // written, in id order. No engine matches fewer, so an article is never counted out of a list
    // it stands in.
    std::map<std::u16string, std::vector<int64_t>> carrying;
    for (int64_t id : result_.changed) {
      for (const ArticleState* s : {before(id), now(id)}) {
        if (!s) continue;
        for (auto& k : frame::keywordsOf(s->keywords)) carrying.try_emplace(std::move(k));
      }
    }
    for (auto& [keyword, ids] : carrying) {
      // Keywords are stored between ',' or '|' separators. Requiring a separator on each side
      // keeps "ab" from matching "abc".
      const std::u16string comma = u"," + keyword + u",";
      const std::u16string bar = u"|" + keyword + u"|";
      for (const auto& [id, state] : facts_.now) {
        if (state.listed && (state.keywords.find(comma) != std::u16string::npos ||
                             state.keywords.find(bar) != std::u16string::npos)) {
          ids.push_back(id);
        }
      }
      std::sort(ids.begin(), ids.end());
    }
    const int64_t bound = kRelatedMost + static_cast<int64_t>(result_.changed.size());
    std::unordered_set<std::u16string> reached;  // lower case
    for (int64_t id : result_.changed) {
      for (const ArticleState* s : {before(id), now(id)}) {
        if (!s) continue;
        for (const auto& k : frame::keywordsOf(s->keywords)) {
          const std::vector<int64_t>& ids = carrying[k];
          // Counts the ids above `id` that carry the keyword. With 2 changed articles the bound is
          // 102. If 150 higher ids carry the keyword, this article falls outside every related
          // list of that keyword and does not reach it.
          const auto newer = ids.end() - std::upper_bound(ids.begin(), ids.end(), id);
          if (newer <= bound) reached.insert(asciiLower(k));
        }
      }
    }
    if (reached.empty()) return;
    for (const auto& [id, state] : facts_.now) {
      if (!state.selected) continue;
      for (const auto& k : frame::keywordsOf(state.keywords)) {
        // Each selected article holding a reached keyword, compared case-insensitively in ASCII,
        // is rebuilt once.
        if (reached.contains(asciiLower(k))) {
          rebuildArticle(id);
          break;
        }
      }
    }
  }

  void everyArticleReaders() {
    for (const auto& owner : facts_.readingEveryArticle) buildOwner(owner);
  }

  void buildOwner(const OwnerKey& owner) {
    // An article owner is built only when the run publishes it; any other owner is built with all
    // its pages.
    if (owner.kind == u"article") {
      rebuildArticle(owner.id);
    } else {
      result_.wholeOwners.insert(owner);
    }
  }

  // Whether a list can hold other rows or order them otherwise than the stored windows say.
  bool listsMayMove() const {
    // Without comparable digests, any change may move a list, so every list is reread. An article
    // added or removed also counts as a moved list.
    if (!facts_.listDigestsComparable) return true;
    for (int64_t id : result_.changed) {
      const ArticleState* was = before(id);
      const ArticleState* is = now(id);
      if (!was || !is || was->listDigest != is->listDigest) return true;
    }
    return false;
  }

  void listWindows() {
    if (!listsMayMove()) {
      // Every list holds the rows it held, in their places: only pages showing a changed
      // article change.
      for (const StoredWindow& stored : facts_.windows) {
        const std::vector<int64_t>& keys = stored.window.keys;
        if (std::any_of(keys.begin(), keys.end(),
                        [&](int64_t key) { return result_.changed.contains(key); })) {
          rebuildWindowPage(stored, false);
        }
      }
      return;
    }
    std::unordered_map<std::u16string, std::vector<int64_t>> lists;
    for (const StoredWindow& stored : facts_.windows) {
      const frame::ListWindow& w = stored.window;
      // Each key statement runs once, however many windows share it.
      auto found = lists.find(w.keyQuery);
      if (found == lists.end())
        found = lists.emplace(w.keyQuery, facts_.listKeys(w.keyQuery)).first;
      const std::vector<int64_t>& keys = found->second;
      // A stored total that differs from the new key count means the list changed length. Windows
      // without a total skip this test.
      const bool lengthMoved = w.total && *w.total != static_cast<int64_t>(keys.size());
      // A window reaching past the end of the new list has moved: offset 20 with 10 keys needs at
      // least 30 keys.
      bool rowsMoved = lengthMoved || w.offset + static_cast<int64_t>(w.keys.size()) >
                                          static_cast<int64_t>(keys.size());
      for (std::size_t i = 0; !rowsMoved && i < w.keys.size(); ++i) {
        rowsMoved = keys[static_cast<std::size_t>(w.offset) + i] != w.keys[i] ||
                    result_.changed.contains(w.keys[i]);
      }
      if (rowsMoved) rebuildWindowPage(stored, lengthMoved);
    }
  }

  void rebuildWindowPage(const StoredWindow& stored, bool lengthMoved) {
    // A class page whose list kept its length is built alone. When the length moved, the number of
    // pages may have changed, so the owner is built whole.
    if (stored.owner.kind == u"class" && stored.window.pageNumber > 0 && !lengthMoved) {
      result_.singlePages[stored.owner].insert(stored.window.pageNumber);
    } else {
      buildOwner(stored.owner);
    }
  }

  const ChangeFacts& facts_;
  Rebuilds result_;
};

}  // namespace

Rebuilds findRebuilds(const ChangeFacts& facts) {
  return Finder(facts).run();
}

}  // namespace vaxor::incremental
