/*
 * Reads robots.txt into a list of allow and disallow patterns for one agent and decides each path
 * by the longest matching pattern. parse picks the groups that apply, normalised makes percent
 * escapes compare alike on both sides, and matches tests one pattern against one path.
 */
#include "host/http/robots_rules.h"

#include <cctype>

namespace vaxor::http {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // A trailing carriage return is removed so files with CRLF line ends read like LF ones.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Percent escapes compare with upper-case hexadecimal digits on both sides.
std::string normalised(std::string_view s) {
  std::string out(s);
  // Stopping two characters short leaves a "%" without two following characters as it is; "%2f"
  // becomes "%2F", and the index then skips the two digits just raised.
  for (std::size_t i = 0; i + 2 < out.size(); ++i) {
    if (out[i] == '%' && std::isxdigit(static_cast<unsigned char>(out[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(out[i + 2]))) {
      out[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i + 1])));
      out[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i + 2])));
      i += 2;
    }
  }
  return out;
}

// Whether `pattern` matches a prefix of `path` ("*" any run, a final "$" the end). Greedy with
// one remembered star: linear in practice, at worst pattern length times path length.
bool matches(std::string_view pattern, std::string_view path) {
  bool anchored = !pattern.empty() && pattern.back() == '$';
  if (anchored) pattern.remove_suffix(1);
  std::size_t p = 0;
  std::size_t s = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starS = 0;
  while (true) {
    // Running out of pattern succeeds whatever path is left, which makes an unanchored pattern a
    // prefix match.
    if (p == pattern.size() && (!anchored || s == path.size())) return true;
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starS = s;
      continue;
    }
    if (p < pattern.size() && s < path.size() && pattern[p] == path[s]) {
      ++p;
      ++s;
      continue;
    }
    // On a mismatch the last star takes one more path character and matching restarts after it.
    // For "/a*c" against "/abxcd" the star takes "b", then "bx", and "c" then meets "c"; with no
    // star, or a star that already holds the rest of the path, the match fails.
    if (starP == std::string_view::npos || starS >= path.size()) return false;
    p = starP;
    s = ++starS;
  }
}

}  // namespace

// "vaxor-collector/4.0 (+site harvester)" gives "vaxor-collector", since "/" ends the token.
std::string productToken(std::string_view userAgent) {
  std::size_t n = 0;
  while (n < userAgent.size() && (std::isalnum(static_cast<unsigned char>(userAgent[n])) ||
                                  userAgent[n] == '-' || userAgent[n] == '_')) {
    ++n;
  }
  return std::string(userAgent.substr(0, n));
}

RobotsRules RobotsRules::allowAll() { return {}; }

RobotsRules RobotsRules::disallowAll() {
  RobotsRules r;
  // "/" is a prefix of every path, so this single rule refuses all of them except the exempt
  // "/robots.txt".
  r.rules_.push_back({"/", false});
  return r;
}

RobotsRules RobotsRules::parse(std::string_view text, std::string_view agent) {
  std::vector<Rule> own;
  std::vector<Rule> anyone;
  bool ownFound = false;
  bool anyFound = false;
  bool forOwn = false;
  // Rules read before any user-agent line find both flags false and are dropped.
  bool forAny = false;
  bool inAgents = false;  // reading the user-agent lines that open a group
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = trim(line.substr(0, line.find('#')));
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = trim(line.substr(0, colon));
    std::string_view value = trim(line.substr(colon + 1));
    if (equalsIgnoringCase(key, "user-agent")) {
      // User-agent lines in a row name one group; the first one after a rule starts a new group,
      // so agents named before it receive no more rules. Keys other than the three read here are
      // skipped without ending the list of agents.
      if (!inAgents) forOwn = forAny = false;
      inAgents = true;
      if (value == "*") {
        forAny = anyFound = true;
      } else if (equalsIgnoringCase(productToken(value), agent) && !agent.empty()) {
        forOwn = ownFound = true;
      }
      continue;
    }
    bool allow = equalsIgnoringCase(key, "allow");
    if (!allow && !equalsIgnoringCase(key, "disallow")) continue;
    inAgents = false;
    // An empty Allow or Disallow still ends the list of agents but adds no rule.
    if (value.empty()) continue;
    Rule rule{normalised(value), allow};
    if (forOwn) own.push_back(rule);
    if (forAny) anyone.push_back(rule);
  }
  RobotsRules r;
  // A group for this agent wins even when it holds no rules, which then allows everything; without
  // one the "*" groups apply, and with neither the list stays empty.
  if (ownFound) {
    r.rules_ = std::move(own);
  } else if (anyFound) {
    r.rules_ = std::move(anyone);
  }
  return r;
}

bool RobotsRules::allows(std::string_view pathAndQuery) const {
  // The exemption is checked on the text as given, before normalisation.
  if (pathAndQuery == "/robots.txt") return true;
  const std::string path = normalised(pathAndQuery);
  std::size_t best = 0;
  bool allowed = true;
  bool found = false;
  for (const Rule& rule : rules_) {
    if (!matches(rule.pattern, path)) continue;
    std::size_t length = rule.pattern.size();
    // Length counts the pattern as stored, "*" and "$" included. With Disallow "/a" and Allow
    // "/a/b", "/a/b/c" matches both and the four-character allow wins; on equal length an allow
    // replaces a disallow but never the reverse. A path that matches nothing stays allowed.
    if (!found || length > best || (length == best && rule.allow && !allowed)) {
      best = length;
      allowed = rule.allow;
      found = true;
    }
  }
  return allowed;
}

}  // namespace vaxor::http
