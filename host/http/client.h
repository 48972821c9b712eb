#pragma once
// The one HTTP client of the system, over libcurl: the collector's page and picture fetches, the
// login of harvest projects, the page-facing request objects and the portal's feeds all go
// through it. A fetch never throws for a network problem: the response says whether it
// completed, was refused (robots.txt, a non-public address, a body over the size cap, a scheme
// other than http and https) or failed, and why.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/http/fetch_policy.h"

namespace vaxor::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Timeouts {
  std::chrono::milliseconds resolve{10000};
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds send{60000};
  std::chrono::milliseconds receive{30000};
};

struct Request {
  std::string method = "GET";
  // The address as it goes on the wire (see wireUrl).
  std::string url;
  Headers headers;  // names and values without line breaks
  std::string body;
  Timeouts timeouts;
  // A cookie jar file that the request reads and then writes back, or none.
  std::filesystem::path cookieJar;
};

enum class Outcome {
  Completed,  // an answer arrived in full, whatever its status
  Refused,    // not sent, or cut off, by this side's rules
  Failed,     // the network or the server did not give a whole answer
};

struct Response {
  Outcome outcome = Outcome::Failed;
  std::string reason;  // for Refused and Failed
  long status = 0;
  std::string statusText;
  Headers headers;  // of the final answer, in order
  std::string body;
  std::string finalUrl;

  bool completed() const { return outcome == Outcome::Completed; }
  // The first header of that name (case ignored), or "".
  std::string header(std::string_view name) const;
};

class Client {
 public:
  explicit Client(FetchPolicy policy) : policy_(std::move(policy)) {}
  const FetchPolicy& policy() const { return policy_; }

  Response fetch(const Request& request) const;

 private:
  FetchPolicy policy_;
};

// The wire form of an address written by a page: printable ASCII stays as it is, byte for byte
// ("%41" stays "%41"); every other character (a space, a control character, anything beyond
// ASCII) is written as percent escapes of its UTF-8 bytes, so that no address can carry a line
// break into a request.
std::string wireUrl(std::u16string_view url);

}  // namespace vaxor::http
