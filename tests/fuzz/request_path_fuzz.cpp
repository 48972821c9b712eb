// Request targets as browsers and attackers send them: the path decoded once and put in order.
// Whatever comes in, no segment is empty, ".", ".." or holds a slash, backslash or NUL, and the
// encoded form of a parsed path (what a Location header carries) parses to the same path again.

#include <cstdlib>

#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "web/request_path.h"

using namespace vaxor;

VAXOR_FUZZ_HARNESS(request_path) {
  fuzz::FuzzInput in(input);
  const std::string_view charset = in.byte() % 2 ? "gb2312" : "utf-8";
  const auto path = web::parseRequestPath(in.rest(), charset);
  if (!path) return;
  for (const std::string& segment : path->segments) {
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      std::abort();
    }
  }
  (void)path->hasDotSegment();
  const auto again = web::parseRequestPath(path->encoded(true), "utf-8");
  if (!again || again->segments != path->segments || again->trailingSlash != path->trailingSlash) {
    std::abort();
  }
}
