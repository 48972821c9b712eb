#pragma once
// The path of a request target, decoded once and put in order: "%2e%2e" is decoded to ".." and
// then resolved like any "..", "%252e" stays the three characters "%2e", a backslash counts as a
// slash, and "//host/../news" is plainly "/news". Nothing that leaves "/" survives.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::web {

struct RequestPath {
  std::vector<std::string> segments;  // UTF-8, none empty, none "." or ".."
  bool trailingSlash = false;         // the path ended in "/" (or is "/")

  // "/a/b", or "/" for the root; with `slash`, a trailing "/" when the path had one.
  std::string text(bool slash = false) const;
  // The same with every byte outside the unreserved set and "/" percent-encoded: safe for a
  // Location header.
  std::string encoded(bool slash = false) const;
  // Some segment starts with "." (".htaccess", ".git/config").
  bool hasDotSegment() const;
};

// Decodes and orders the path part of a request target. Bytes that are not UTF-8 are read in
// `charset` (older pages link file names in their own charset). nullopt for a path that does not
// start with "/", a malformed "%" escape, a NUL or a ".." above the root.
std::optional<RequestPath> parseRequestPath(std::string_view rawPath, std::string_view charset);

}  // namespace vaxor::web
