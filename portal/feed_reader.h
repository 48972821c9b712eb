#pragma once
// Feeds fetched for the portal through the one HTTP client, and kept for a few minutes in a
// cache of the process, so that a busy portal asks each feed's server about once per period
// however many members show it. A feed that cannot be read (no answer, an answer other than 200,
// a refused address or scheme, a body over the cap, no well-formed document) is remembered for
// a shorter while, so that a dead server does not hold every page for its timeout either.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "host/http/fetch_policy.h"
#include "portal/feed.h"

namespace vaxor::portal {

// A feed read, or why it could not be.
struct FeedRead {
  std::shared_ptr<const Feed> feed;  // nullptr when it could not be read
  std::u16string failure;            // for the log and the tests; never shown to visitors
};

// What the site's fetch policy becomes for a feed: a feed reader heeds neither robots.txt nor
// the harvester's pause between two requests to one host, retries nothing and waits briefly;
// the body cap and the time cap are the site's, but never above kFeedBytes and kFeedTime.
inline constexpr std::size_t kFeedBytes = 2 * 1024 * 1024;
inline constexpr std::chrono::seconds kFeedTime{10};
http::FetchPolicy feedPolicy(const http::FetchPolicy& site);

// The feed at `url` (an absolute address), from the cache while it is fresh.
FeedRead readFeed(std::u16string_view url, const http::FetchPolicy& site);

// How long feeds stay in the cache.
inline constexpr std::chrono::minutes kFeedFresh{5};
inline constexpr std::chrono::minutes kFailedFeedFresh{1};

// Forgets every cached feed (the tests start each case from an empty cache).
void forgetFeeds();

}  // namespace vaxor::portal
