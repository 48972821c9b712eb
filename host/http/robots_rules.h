#pragma once
// robots.txt as RFC 9309 reads it: the groups for one crawler (its own groups, else those of
// "*"), and whether a path is allowed by the longest matching rule ("*" matches any run of
// characters, a final "$" anchors at the end; on equal length "allow" wins).

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::http {

class RobotsRules {
 public:
  // Everything allowed (no robots.txt, or one that the server cannot give: 4xx).
  static RobotsRules allowAll();
  // Nothing allowed (the server failed to give it: 5xx).
  static RobotsRules disallowAll();
  // The rules of `text` that apply to the crawler whose product token is `agent`.
  static RobotsRules parse(std::string_view text, std::string_view agent);

  // `pathAndQuery` as it goes on the wire, starting with "/". "/robots.txt" is always allowed.
  bool allows(std::string_view pathAndQuery) const;

 private:
  struct Rule {
    std::string pattern;  // percent escapes with upper-case digits
    bool allow;
  };
  std::vector<Rule> rules_;
};

// The product token of a User-Agent text: its leading letters, digits, "-" and "_".
std::string productToken(std::string_view userAgent);

}  // namespace vaxor::http
