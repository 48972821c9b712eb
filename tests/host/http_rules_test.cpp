// The rules of the fetch layer that need no server: robots.txt groups and matching, which peer
// addresses count as public, Retry-After and the wire form of page-written addresses.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "host/http/address_guard.h"
#include "host/http/client.h"
#include "host/http/retry_after.h"
#include "host/http/robots_rules.h"

namespace vaxor::http {
namespace {

// The collector's name appears in no group here, so only the "*" group applies; the group for
// otherbot and the empty Disallow add nothing for it.
constexpr std::string_view kRobots =
    "# a comment\n"
    "User-agent: otherbot\n"
    "Disallow: /\n"
    "\n"
    "User-agent: *\n"
    "Disallow: /private/\n"
    "Allow: /private/open\n"
    "Disallow: /*.php$\n"
    "Disallow: /search?q=\n"
    "Disallow:\n";

TEST(RobotsRules, LongestRuleWinsAndAllowWinsTies) {
  const RobotsRules rules = RobotsRules::parse(kRobots, "vaxor-collector");
  struct Case {
    const char* path;
    bool allowed;
  } cases[] = {
      {"/", true},
      {"/news/a.html", true},
      {"/private/x.html", false},
      {"/private/open/x.html", true},   // the longer allow wins
      {"/index.php", false},            // "$" anchors at the end
      {"/index.php?x=1", true},
      {"/a/b.php", false},              // "*" spans folders
      {"/search?q=%e4%b8%ad", false},   // escapes compare without letter case
      {"/search", true},
      {"/robots.txt", true},
  };
  // "/private/open/x.html" matches Disallow "/private/" with 9 characters and Allow
  // "/private/open" with 13, so the longer Allow decides; "/index.php?x=1" does not end in ".php",
  // so the "$" rule fails.
  for (const Case& c : cases) EXPECT_EQ(rules.allows(c.path), c.allowed) << c.path;
}

TEST(RobotsRules, OwnGroupsReplaceTheGroupOfEveryone) {
  constexpr std::string_view text =
      "User-agent: Vaxor-Collector\n"
      "User-agent: somebot\n"
      "Disallow: /mine/\n"
      "User-agent: *\n"
      "Disallow: /\n"
      "User-agent: vaxor-collector\n"
      "Disallow: /also/\n";
  // productToken keeps the name before the slash, and agent names match without letter case, so
  // the first and last groups both apply and the "*" group's "Disallow: /" is ignored.
  const RobotsRules rules = RobotsRules::parse(text, productToken("vaxor-collector/4.0 (x)"));
  EXPECT_TRUE(rules.allows("/news/"));
  EXPECT_FALSE(rules.allows("/mine/a"));
  EXPECT_FALSE(rules.allows("/also/a"));  // several own groups count together
  // otherbot has no group of its own here, so it falls back to "*" and may fetch nothing.
  EXPECT_FALSE(RobotsRules::parse(text, "otherbot").allows("/news/"));
  // An empty robots file allows every path, and disallowAll refuses every path.
  EXPECT_TRUE(RobotsRules::parse("", "x").allows("/a"));
  EXPECT_FALSE(RobotsRules::disallowAll().allows("/a"));
}

TEST(AddressGuard, OnlyPublicAddressesPass) {
  struct Case {
    const char* address;
    bool isPublic;
  } cases[] = {
      {"127.0.0.1", false},     {"10.1.2.3", false},      {"172.16.0.1", false},
      {"172.32.0.1", true},     {"192.168.1.1", false},   {"169.254.1.1", false},
      {"100.64.0.1", false},    {"0.0.0.0", false},       {"224.0.0.1", false},
      {"8.8.8.8", true},        {"203.0.114.1", true},    {"::1", false},
      {"::", false},            {"fe80::1", false},       {"fd00::1", false},
      {"::ffff:127.0.0.1", false}, {"::ffff:8.8.8.8", true}, {"2606:4700::1", true},
  };
  for (const Case& c : cases) {
    // Zeroed storage leaves port, flow info and scope id at zero, so only family and address vary.
    sockaddr_storage storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // Each text is tried as IPv4 first and must otherwise parse as IPv6.
    if (inet_pton(AF_INET, c.address, &v4->sin_addr) == 1) {
      v4->sin_family = AF_INET;
    } else {
      ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6->sin6_addr), 1) << c.address;
      v6->sin6_family = AF_INET6;
    }
    EXPECT_EQ(isPublicAddress(reinterpret_cast<sockaddr*>(&storage)), c.isPublic) << c.address;
  }
}

TEST(RetryAfter, SecondsOrDate) {
  const auto now = std::chrono::system_clock::from_time_t(1'000'000'000);  // 2001-09-09 01:46:40
  // Bare seconds are read with surrounding spaces trimmed. An HTTP date yields its distance from
  // now, 20 seconds here, and a date already past yields 0. Text that is neither, including the
  // empty string, yields nullopt.
  EXPECT_EQ(retryAfter("3", now), std::chrono::seconds(3));
  EXPECT_EQ(retryAfter(" 0 ", now), std::chrono::seconds(0));
  EXPECT_EQ(retryAfter("Sun, 09 Sep 2001 01:47:00 GMT", now), std::chrono::seconds(20));
  EXPECT_EQ(retryAfter("Sat, 08 Sep 2001 01:47:00 GMT", now), std::chrono::seconds(0));
  EXPECT_EQ(retryAfter("soon", now), std::nullopt);
  EXPECT_EQ(retryAfter("", now), std::nullopt);
}

TEST(WireUrl, PrintableAsciiStaysAndEverythingElseIsEscaped) {
  // Printable ASCII passes as is, even existing "%41" escapes and a second "?", while non-ASCII
  // characters, spaces, CR and LF become percent escapes. That way no line break reaches the
  // request line.
  EXPECT_EQ(wireUrl(u"http://h/a?b=%41&c=d?e"), "http://h/a?b=%41&c=d?e");
  EXPECT_EQ(wireUrl(u"http://h/新 x"), "http://h/%E6%96%B0%20x");
  EXPECT_EQ(wireUrl(u"http://h/a\r\nX-Injected: 1"), "http://h/a%0D%0AX-Injected:%201");
}

}  // namespace
}  // namespace vaxor::http
