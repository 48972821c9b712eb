#pragma once
// A bounded map that forgets the entry used least recently, for the per-connection caches of
// rewritten and prepared statements. Lookups take a view of the key, so a hit allocates nothing.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace vaxor::db {

template <class Char, class Value>
class LruCache {
 public:
  using Key = std::basic_string<Char>;
  using KeyView = std::basic_string_view<Char>;

  explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

  // The value under `key`, now the most recently used, or nullptr.
  Value* find(KeyView key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Stores `value` under `key`; the least recently used entry goes when the cache is full.
  // `evicted` receives what goes, so that the owner can release it.
  template <class OnEvict = std::nullptr_t>
  Value& put(KeyView key, Value value, OnEvict evicted = nullptr) {
    if (Value* existing = find(key)) {
      *existing = std::move(value);
      return *existing;
    }
    if (index_.size() >= capacity_ && !order_.empty()) {
      auto& last = order_.back();
      if constexpr (!std::is_same_v<OnEvict, std::nullptr_t>) evicted(last.second);
      index_.erase(KeyView(last.first));
      order_.pop_back();
    }
    order_.emplace_front(Key(key), std::move(value));
    index_.emplace(KeyView(order_.front().first), order_.begin());
    return order_.front().second;
  }

  template <class Fn>
  void forEach(Fn fn) {
    for (auto& entry : order_) fn(entry.second);
  }

  void clear() {
    index_.clear();
    order_.clear();
  }
  std::size_t size() const { return index_.size(); }

 private:
  using List = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  List order_;
  // Keys are views of the list's own strings, which never move.
  std::unordered_map<KeyView, typename List::iterator> index_;
};

}  // namespace vaxor::db
