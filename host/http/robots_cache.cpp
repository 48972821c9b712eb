/*
 * Keeps the rules of each origin in a process-wide map guarded by one mutex. robotsFor answers
 * from the map while an entry is younger than 24 hours, otherwise calls the loader outside the
 * lock and stores the result only when the loader asks to keep it.
 */
#include "host/http/robots_cache.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

namespace vaxor::http {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLifetime = std::chrono::hours(24);

struct Entry {
  RobotsRules rules;
  Clock::time_point fetched;
};

std::mutex& cacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unordered_map<std::string, Entry>& cache() {
  static std::unordered_map<std::string, Entry> entries;
  return entries;
}

}  // namespace

std::optional<RobotsRules> robotsFor(const std::string& origin,
                                     const std::function<std::optional<RobotsLoad>()>& load) {
  {
    std::lock_guard lock(cacheMutex());
    auto it = cache().find(origin);
    // An expired entry is not removed here; a later kept load overwrites it.
    if (it != cache().end() && Clock::now() - it->second.fetched < kLifetime) {
      return it->second.rules;
    }
  }
  // Loaded without the lock: a slow site must not hold up fetches from other sites.
  std::optional<RobotsLoad> loaded = load();
  // Nothing is stored, so the next call for this origin loads again.
  if (!loaded) return std::nullopt;
  if (loaded->keep) {
    std::lock_guard lock(cacheMutex());
    // Two callers that miss at the same time both load, and the entry written last stays.
    cache()[origin] = Entry{loaded->rules, Clock::now()};
  }
  return loaded->rules;
}

void forgetRobots() {
  std::lock_guard lock(cacheMutex());
  cache().clear();
}

}  // namespace vaxor::http
