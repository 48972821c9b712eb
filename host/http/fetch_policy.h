#pragma once
// How this installation fetches remote pages: the manners of a well-behaved harvester (who it
// says it is, how often it asks one host, whether robots.txt is heeded, how it answers "slow
// down") and the limits that keep one fetch from holding a page request for long. The host
// fills it from the site's settings; every field has the default a new site starts with.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace vaxor::http {

struct FetchPolicy {
  // Sent with every request; its first product name ("vaxor-collector") is the agent that
  // robots.txt rules are looked up for.
  std::string userAgent = "vaxor-collector/4.0 (+site harvester)";
  // The least time between two requests to the same host name, process-wide. Zero is allowed.
  std::chrono::milliseconds hostDelay{1000};
  // Heed robots.txt (cached for at most 24 hours per origin).
  bool obeyRobots = true;
  // Times a request answered with 429 or 503 is sent again, after the wait that Retry-After asks.
  int retries = 2;
  // The longest Retry-After that is waited for; a longer one ends the fetch with that answer.
  std::chrono::seconds longestRetryWait{30};
  // Bodies longer than this are refused (after decompression).
  std::size_t maxBodyBytes = 10 * 1024 * 1024;
  // No fetch, retries included, runs longer than this, whatever its own timeouts allow.
  std::chrono::milliseconds totalCap{60000};
  int maxRedirects = 5;
  // Loopback, private, link-local and other non-public addresses are refused unless this is set
  // (tests and intranet sites).
  bool allowPrivateAddresses = false;
  // Where cookie jars are kept; empty: "data/http" below the site folder.
  std::filesystem::path stateFolder;
};

}  // namespace vaxor::http
