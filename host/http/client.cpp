#include "host/http/client.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "host/encoding.h"
#include "host/http/address_guard.h"
#include "host/http/cookie_jar.h"
#include "host/http/host_pacing.h"
#include "host/http/retry_after.h"
#include "host/http/robots_cache.h"

namespace vaxor::http {
namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kRobotsBytes = 512 * 1024;  // more than any parser must read

void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The parts of an address that the rules need.
struct Target {
  std::string scheme;
  std::string host;
  std::string origin;        // scheme://host[:port]
  std::string pathAndQuery;  // from the first "/"
};

std::string part(CURLU* url, CURLUPart which) {
  char* value = nullptr;
  if (curl_url_get(url, which, &value, 0) != CURLUE_OK || value == nullptr) return {};
  std::string out(value);
  curl_free(value);
  return out;
}

std::optional<Target> parseTarget(const std::string& address) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  Target t;
  t.scheme = part(url.get(), CURLUPART_SCHEME);
  t.host = part(url.get(), CURLUPART_HOST);
  std::transform(t.host.begin(), t.host.end(), t.host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string port = part(url.get(), CURLUPART_PORT);
  t.origin = t.scheme + "://" + t.host + (port.empty() ? "" : ":" + port);
  t.pathAndQuery = part(url.get(), CURLUPART_PATH);
  if (t.pathAndQuery.empty()) t.pathAndQuery = "/";
  const std::string query = part(url.get(), CURLUPART_QUERY);
  if (!query.empty()) t.pathAndQuery += "?" + query;
  return t;
}

// What one transfer needs from its callbacks.
struct Transfer {
  std::size_t maxBody = 0;
  bool truncate = false;  // keep the first maxBody bytes instead of refusing
  bool tooLarge = false;
  bool allowPrivate = false;
  std::string refusedAddress;
  Response* response = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string& body = t.response->body;
  if (body.size() + n > t.maxBody) {
    if (t.truncate) {
      body.append(data, t.maxBody - body.size());
      return n;
    }
    t.tooLarge = true;
    return 0;
  }
  body.append(data, n);
  return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new answer (after a redirect or an interim one): only the last one's headers count.
    t.response->headers.clear();
    std::size_t code = line.find(' ');
    std::size_t text = code == std::string_view::npos ? code : line.find(' ', code + 1);
    t.response->statusText = text == std::string_view::npos ? "" : std::string(line.substr(text + 1));
    return n;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  t.response->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  return n;
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& t = *static_cast<Transfer*>(user);
  if (!t.allowPrivate && !isPublicAddress(&address->addr)) {
    char text[INET6_ADDRSTRLEN] = "?";
    const void* raw = address->family == AF_INET6
                          ? static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr)
                          : static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr);
    ::inet_ntop(address->family, raw, text, sizeof text);
    t.refusedAddress = text;
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

class Session {
 public:
  Session(const FetchPolicy& policy, const Request& request, SteadyClock::time_point deadline)
      : policy_(policy), request_(request), deadline_(deadline) {}

  // One exchange, redirects included, without the politeness rules.
  Response perform(std::size_t maxBody, bool truncate) {
    Response response;
    auto left = std::chrono::duration_cast<milliseconds>(deadline_ - SteadyClock::now());
    if (left.count() <= 0) {
      response.reason = "the fetch took longer than its time limit";
      return response;
    }
    if (!handle_) {
      handle_.reset(curl_easy_init());
      if (!handle_) {
        response.reason = "cannot start an HTTP request";
        return response;
      }
      configure();
    }
    CURL* h = handle_.get();
    Transfer transfer{maxBody, truncate, false, policy_.allowPrivateAddresses, {}, &response};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, left.count())));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    if (truncate) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0));
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);

    std::unique_lock<std::mutex> jarLock;
    if (!request_.cookieJar.empty()) {
      jarLock = std::unique_lock(jarMutex(request_.cookieJar));
      std::error_code ec;
      const bool exists = std::filesystem::exists(request_.cookieJar, ec);
      curl_easy_setopt(h, CURLOPT_COOKIEFILE, exists ? request_.cookieJar.c_str() : "");
    }
    const CURLcode code = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (!request_.cookieJar.empty()) saveCookies(h);

    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
      response.finalUrl = effective;
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    if (code == CURLE_OK) {
      response.outcome = Outcome::Completed;
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      response.outcome = Outcome::Refused;
      response.reason = "the answer is larger than " + std::to_string(maxBody) + " bytes";
    } else if (!transfer.refusedAddress.empty()) {
      response.outcome = Outcome::Refused;
      response.reason = transfer.refusedAddress + " is not a public address";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      response.outcome = Outcome::Refused;
      response.reason = "redirected to a scheme other than http and https";
    } else {
      response.outcome = Outcome::Failed;
      response.reason = *error ? error : curl_easy_strerror(code);
    }
    if (!response.completed()) response.body.clear();
    return response;
  }

 private:
  void configure() {
    CURL* h = handle_.get();
    const Timeouts& t = request_.timeouts;
    curl_easy_setopt(h, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(policy_.maxRedirects));
    curl_easy_setopt(h, CURLOPT_AUTOREFERER, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");  // the environment's proxy would hide the peer
    curl_easy_setopt(h, CURLOPT_USERAGENT, policy_.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<int64_t>(1, (t.resolve + t.connect).count())));
    // A peer that sends nothing for the receive time (under one byte a second) is given up.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max<int64_t>(1, t.receive.count() / 1000)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request_.headers) {
      list = curl_slist_append(list, (name + ": " + value).c_str());
    }
    list = curl_slist_append(list, "Expect:");
    headerList_.reset(list);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    if (request_.method == "POST") {
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, request_.body.c_str());
    } else if (request_.method == "HEAD") {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (request_.method != "GET") {
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
      if (!request_.body.empty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request_.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request_.body.c_str());
      }
    }
  }

  void saveCookies(CURL* h) {
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_COOKIELIST, &cookies) != CURLE_OK) return;
    std::string lines;
    for (curl_slist* c = cookies; c; c = c->next) {
      lines += c->data;
      lines += '\n';
    }
    curl_slist_free_all(cookies);
    saveCookieJar(request_.cookieJar, lines);
  }

  const FetchPolicy& policy_;
  const Request& request_;
  SteadyClock::time_point deadline_;
  std::unique_ptr<CURL, EasyDeleter> handle_;
  std::unique_ptr<curl_slist, ListDeleter> headerList_;
};

Response refused(std::string reason) {
  Response r;
  r.outcome = Outcome::Refused;
  r.reason = std::move(reason);
  return r;
}

// The rules of the target's origin; a robots.txt that cannot be fetched at all gives the
// failure instead.
std::variant<RobotsRules, Response> robotsRules(const FetchPolicy& policy, const Request& page,
                                                const Target& target,
                                                SteadyClock::time_point deadline) {
  Response failure;
  auto rules = robotsFor(target.origin, [&]() -> std::optional<RobotsLoad> {
    Request robots;
    robots.url = target.origin + "/robots.txt";
    robots.timeouts = page.timeouts;
    awaitTurn(target.host, policy.hostDelay);
    Session session(policy, robots, deadline);
    Response r = session.perform(kRobotsBytes, true);
    if (r.completed() && r.status >= 200 && r.status < 300) {
      return RobotsLoad{RobotsRules::parse(r.body, productToken(policy.userAgent)), true};
    }
    if (r.completed() && r.status >= 500) return RobotsLoad{RobotsRules::disallowAll(), false};
    if (r.completed() || r.reason.find("redirect") != std::string::npos) {
      return RobotsLoad{RobotsRules::allowAll(), true};  // 4xx, or redirected out of reach
    }
    failure = std::move(r);
    return std::nullopt;
  });
  if (rules) return *rules;
  // A refusal (a non-public address, say) speaks for itself; a failure is the site's.
  if (failure.outcome == Outcome::Failed) {
    failure.reason = "robots.txt could not be fetched: " + failure.reason;
  }
  return failure;
}

bool mayRetry(long status) { return status == 429 || status == 503; }

}  // namespace

std::string Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

Response Client::fetch(const Request& request) const {
  initCurl();
  const std::optional<Target> target = parseTarget(request.url);
  if (!target) {
    Response r;
    r.reason = "not a valid address: " + request.url;
    return r;
  }
  if (target->scheme != "http" && target->scheme != "https") {
    return refused("only http and https addresses are fetched: " + request.url);
  }
  const Timeouts& t = request.timeouts;
  const milliseconds own = t.resolve + t.connect + t.send + t.receive;
  const auto deadline = SteadyClock::now() + std::min(own, policy_.totalCap);

  if (policy_.obeyRobots && request.method == "GET" && target->pathAndQuery != "/robots.txt") {
    auto rules = robotsRules(policy_, request, *target, deadline);
    if (auto* failure = std::get_if<Response>(&rules)) return std::move(*failure);
    if (!std::get<RobotsRules>(rules).allows(target->pathAndQuery)) {
      return refused("robots.txt of " + target->origin + " disallows " + target->pathAndQuery);
    }
  }

  Session session(policy_, request, deadline);
  for (int attempt = 0;; ++attempt) {
    awaitTurn(target->host, policy_.hostDelay);
    Response response = session.perform(policy_.maxBodyBytes, false);
    if (!response.completed() || !mayRetry(response.status) || attempt >= policy_.retries) {
      return response;
    }
    auto wait = retryAfter(response.header("Retry-After"), std::chrono::system_clock::now())
                    .value_or(std::chrono::duration_cast<std::chrono::seconds>(
                        std::max<milliseconds>(policy_.hostDelay, std::chrono::seconds(1))));
    if (wait > policy_.longestRetryWait || SteadyClock::now() + wait >= deadline) return response;
    std::this_thread::sleep_for(wait);
  }
}

std::string wireUrl(std::u16string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char16_t c = url[i];
    if (c > 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    std::size_t n = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < url.size() && url[i + 1] >= 0xDC00 &&
        url[i + 1] <= 0xDFFF) {
      n = 2;
    }
    for (unsigned char b : toUtf8(url.substr(i, n))) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    i += n - 1;
  }
  return out;
}

}  // namespace vaxor::http
