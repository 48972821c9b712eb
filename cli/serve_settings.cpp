/*
 * Reads the "serve" block of site.json into ServeSettings and parses listen addresses. Every key
 * is optional: an absent key keeps the ServeSettings or HttpLimits default. A key present with the
 * wrong type, or below its minimum, throws SettingsError naming the file and the key.
 * parseListenAddress both checks "listen" here and is exposed for the serve command's --listen.
 */
#include "cli/serve_settings.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "cli/site_settings.h"

namespace vaxor::cli {
namespace {

using nlohmann::json;

// A whole number from `least` up, or the fallback when the key is absent.
uint64_t count(const json& block, const char* key, uint64_t fallback, uint64_t least,
               const std::filesystem::path& file) {
  // A present key, even null, goes on to the type check, and null fails it.
  if (!block.contains(key)) return fallback;
  const json& v = block[key];
  // is_number_unsigned rejects negative and fractional numbers. A value under `least` also fails:
  // "max_header_bytes": 512 throws, since its minimum is 1024.
  if (!v.is_number_unsigned() || v.get<uint64_t>() < least) {
    throw SettingsError{file.string() + ": \"serve\"." + key + " must be a whole number of at least " +
                        std::to_string(least)};
  }
  return v.get<uint64_t>();
}

}  // namespace

bool parseListenAddress(std::string_view text, std::string& address, uint16_t& port) {
  std::string_view portText = text;
  address = "127.0.0.1";
  // A bracketed IPv6 address needs "]:" after it: "[::1]:8080" gives "::1" and "8080", while
  // "[::1]" alone is rejected.
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find("]:");
    if (close == std::string_view::npos) return false;
    address = std::string(text.substr(1, close - 1));
    portText = text.substr(close + 2);
  } else if (std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    address = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
  }
  unsigned n = 0;
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), n);
  // The whole port text must be digits and at most 65535: an empty port, "80x" or "70000" fails.
  // ":80" fails because its address is empty. Port 0 passes.
  if (ec != std::errc() || end != portText.data() + portText.size() || n > 65535 ||
      address.empty()) {
    return false;
  }
  port = static_cast<uint16_t>(n);
  return true;
}

ServeSettings readServeSettings(const json& doc, const std::filesystem::path& file) {
  ServeSettings s;
  if (!doc.contains("serve")) return s;
  const json& block = doc["serve"];
  if (!block.is_object()) throw SettingsError{file.string() + ": \"serve\" must be an object"};
  if (block.contains("listen")) {
    std::string address;
    uint16_t port;
    if (!block["listen"].is_string() ||
        !parseListenAddress(block["listen"].get<std::string>(), address, port)) {
      throw SettingsError{file.string() + ": \"serve\".listen must be ADDR:PORT, such as "
                                          "127.0.0.1:8080"};
    }
    // The text is stored as written; serve parses it again when it starts.
    s.listen = block["listen"].get<std::string>();
  }
  web::HttpLimits& l = s.limits;
  // A body limit of 0 is allowed; every other limit has a minimum of at least 1.
  l.maxBodyBytes = count(block, "max_body_bytes", l.maxBodyBytes, 0, file);
  l.maxHeaderBytes = count(block, "max_header_bytes", l.maxHeaderBytes, 1024, file);
  l.maxConnections = static_cast<unsigned>(
      count(block, "max_connections", l.maxConnections, 1, file));
  l.idleTimeout = std::chrono::seconds(
      count(block, "idle_timeout_seconds", static_cast<uint64_t>(l.idleTimeout.count()), 1, file));
  l.requestTimeout = std::chrono::seconds(count(
      block, "request_timeout_seconds", static_cast<uint64_t>(l.requestTimeout.count()), 1, file));
  s.sessionTimeout = std::chrono::minutes(count(
      block, "session_timeout_minutes", static_cast<uint64_t>(s.sessionTimeout.count()), 1, file));
  // 0 is allowed for both counts and is the default; serve turns a page-worker count of 0 into
  // four per processor.
  s.networkThreads = static_cast<unsigned>(count(block, "network_threads", 0, 0, file));
  s.pageWorkers = static_cast<unsigned>(count(block, "page_workers", 0, 0, file));
  s.votesPerAddress = static_cast<unsigned>(
      count(block, "votes_per_address", s.votesPerAddress, 1, file));
  s.voteAddressHours = static_cast<unsigned>(
      count(block, "vote_address_hours", s.voteAddressHours, 0, file));
  if (block.contains("trusted_proxies")) {
    const json& proxies = block["trusted_proxies"];
    // The value must be an array whose every element is a string; an empty array passes and
    // replaces the default list with none.
    bool texts = proxies.is_array();
    for (const json& p : proxies) texts = texts && p.is_string();
    if (!texts) {
      throw SettingsError{file.string() + ": \"serve\".trusted_proxies must be a list of "
                                          "addresses"};
    }
    s.trustedProxies = proxies.get<std::vector<std::string>>();
  }
  if (block.contains("access_log")) {
    if (!block["access_log"].is_string()) {
      throw SettingsError{file.string() + ": \"serve\".access_log must be a file name"};
    }
    s.accessLog = block["access_log"].get<std::string>();
  }
  return s;
}

}  // namespace vaxor::cli
