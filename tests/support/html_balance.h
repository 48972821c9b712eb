#pragma once
// A strict check of the element structure of an HTML page, for tests of published pages: every
// element that is opened is closed, in order. End tags that HTML lets a page leave out (a
// paragraph closed by the next block, a list item by the next item, a cell by the next cell or
// row, an option by the next option, html/head/body) are closed the way a browser closes them,
// so only real faults are reported: an end tag that closes nothing, an element closed while an
// inner one is still open, a link or form inside another, and elements left open at the end of
// the page.

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::test {

struct HtmlProblem {
  std::size_t line = 0;  // 1-based line of the tag that shows the problem
  std::string message;
};

// The problems of `html` (UTF-8 text), in page order; empty when the page is well formed.
// Script and style contents, comments and declarations are skipped.
std::vector<HtmlProblem> checkHtmlBalance(std::string_view html);

// "line N: message" per problem, one a line, for test messages.
std::string describe(const std::vector<HtmlProblem>& problems);

}  // namespace vaxor::test
