#include <list>
#include <mutex>
#include <unordered_map>

#include "host/regexp/regexp.h"

namespace vaxor::regex {
namespace {

// The most recently used compiled patterns. Pages build the same few patterns over and over
// (the cleaning filters, the harvest markers); compiling and JIT-compiling them each time would
// cost more than most of the matches.
class PatternCache {
 public:
  std::shared_ptr<const Pattern> get(std::u16string_view source, Flags flags) {
    std::u16string key = keyOf(source, flags);
    {
      const std::lock_guard lock(mutex_);
      if (auto it = index_.find(key); it != index_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second);
        return it->second->second;
      }
    }
    // Compiled outside the lock: a slow compile must not hold up other threads. When two
    // threads compile the same pattern at once, the first one to finish has its copy kept.
    auto pattern = std::make_shared<const Pattern>(source, flags);
    const std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) return it->second->second;
    recent_.emplace_front(std::move(key), pattern);
    index_.emplace(recent_.front().first, recent_.begin());
    if (recent_.size() > kCapacity) {
      index_.erase(recent_.back().first);
      recent_.pop_back();
    }
    return pattern;
  }

 private:
  static constexpr std::size_t kCapacity = 256;
  using Entry = std::pair<std::u16string, std::shared_ptr<const Pattern>>;

  // The flags as one leading code unit, then the pattern.
  static std::u16string keyOf(std::u16string_view source, Flags flags) {
    std::u16string key;
    key.reserve(source.size() + 1);
    key += static_cast<char16_t>((flags.ignoreCase ? 1 : 0) | (flags.global ? 2 : 0) |
                                 (flags.multiLine ? 4 : 0));
    key += source;
    return key;
  }

  std::mutex mutex_;
  std::list<Entry> recent_;  // most recently used first
  // Keys point into the entries of `recent_`, whose nodes never move.
  std::unordered_map<std::u16string_view, std::list<Entry>::iterator> index_;
};

}  // namespace

std::shared_ptr<const Pattern> compile(std::u16string_view source, Flags flags) {
  static PatternCache cache;
  return cache.get(source, flags);
}

}  // namespace vaxor::regex
