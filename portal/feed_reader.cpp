/*
 * Fetches feeds over HTTP under a narrowed fetch policy and caches each result, success or
 * failure, in one mutex-guarded map per process. readFeed builds the policy, makes a key from
 * whether private addresses are allowed plus the wire URL, answers from the cache while the entry
 * is fresh, and otherwise fetches, parses and stores the result. forgetFeeds empties the map.
 */
#include "portal/feed_reader.h"

#include <map>
#include <mutex>
#include <utility>

#include "host/encoding.h"
#include "host/http/client.h"

namespace vaxor::portal {
namespace {

using Clock = std::chrono::steady_clock;

struct Cached {
  FeedRead read;
  // The moment the entry stops being served; find treats until <= now as absent.
  Clock::time_point until;
};

// The cache of the process. It holds at most kCachedFeeds feeds; past that, the entries whose
// time is up go first, then the one that expires soonest.
class FeedCache {
 public:
  // A function-local static, so there is one cache per process, built on first use.
  static FeedCache& process() {
    static FeedCache cache;
    return cache;
  }

  std::optional<FeedRead> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto at = entries_.find(key);
    if (at == entries_.end() || at->second.until <= Clock::now()) return std::nullopt;
    return at->second.read;
  }

  void keep(const std::string& key, FeedRead read) {
    const auto now = Clock::now();
    const auto until =
        now + (read.feed ? Clock::duration(kFeedFresh) : Clock::duration(kFailedFeedFresh));
    std::lock_guard lock(mutex_);
    // Eviction runs only when the map is full and the key is new, so replacing an existing key
    // never evicts. Expired entries go first; if none had expired, the one entry with the earliest
    // until goes, keeping the map at 1024 entries at most.
    if (entries_.size() >= kCachedFeeds && !entries_.contains(key)) {
      std::erase_if(entries_, [now](const auto& entry) { return entry.second.until <= now; });
      if (entries_.size() >= kCachedFeeds) {
        auto soonest = entries_.begin();
        for (auto at = entries_.begin(); at != entries_.end(); ++at) {
          if (at->second.until < soonest->second.until) soonest = at;
        }
        entries_.erase(soonest);
      }
    }
    entries_[key] = Cached{std::move(read), until};
  }

  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  static constexpr std::size_t kCachedFeeds = 1024;
  std::mutex mutex_;
  std::map<std::string, Cached> entries_;
};

FeedRead fetchFeed(const std::string& url, const http::FetchPolicy& policy) {
  http::Request request;
  request.url = url;
  // Resolve and connect wait 5 seconds each; send and receive wait up to kFeedTime, 10 seconds.
  request.timeouts.resolve = request.timeouts.connect = std::chrono::seconds(5);
  request.timeouts.receive = request.timeouts.send = kFeedTime;
  http::Response response = http::Client(policy).fetch(request);
  // An incomplete fetch and a non-200 status both give a null feed with a reason; a 404 gives
  // "HTTP 404".
  if (!response.completed()) return {nullptr, fromUtf8(response.reason)};
  if (response.status != 200) {
    return {nullptr, u"HTTP " + fromUtf8(std::to_string(response.status))};
  }
  FeedRead read;
  read.feed = parseFeed(response.body, read.failure);
  return read;
}

}  // namespace

http::FetchPolicy feedPolicy(const http::FetchPolicy& site) {
  http::FetchPolicy policy = site;
  policy.obeyRobots = false;
  policy.hostDelay = std::chrono::milliseconds(0);
  policy.retries = 0;
  policy.maxBodyBytes = std::min(site.maxBodyBytes, kFeedBytes);
  policy.totalCap = std::min<std::chrono::milliseconds>(site.totalCap, kFeedTime);
  policy.maxRedirects = std::min(site.maxRedirects, 3);
  return policy;
}

FeedRead readFeed(std::u16string_view url, const http::FetchPolicy& site) {
  const http::FetchPolicy policy = feedPolicy(site);
  const std::string wire = http::wireUrl(url);
  // Whether private addresses were allowed decides what the fetch may answer.
  const std::string key = (policy.allowPrivateAddresses ? "private " : "public ") + wire;
  FeedCache& cache = FeedCache::process();
  if (auto cached = cache.find(key)) return *cached;
  FeedRead read = fetchFeed(wire, policy);
  cache.keep(key, read);
  return read;
}

void forgetFeeds() {
  FeedCache::process().clear();
}

}  // namespace vaxor::portal
