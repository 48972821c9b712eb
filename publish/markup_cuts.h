#pragma once
// Where an HTML body may be cut in two so that both halves stay sound markup: never inside a tag,
// a comment, a character reference or a surrogate pair, and never inside an element whose end
// tag is required (a table, a link, a list, bold text ...). Elements whose end tag may be left
// out (paragraphs, list items, cells) do not hold a cut back: the paging line that follows every
// page closes the paragraph, and a browser closes the others itself. An element that the body
// never closes holds nothing back either, so one stray "<font>" does not keep a whole article on
// one page. One pass over the body; the answer is looked up in logarithmic time.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vaxor::publish {

class MarkupCuts {
 public:
  explicit MarkupCuts(std::u16string_view body);

  // A cut at k keeps the first k characters on one side (0 <= k <= the body's length).
  bool allows(std::size_t k) const;
  // The first allowed cut at or after k; the body's length when none is.
  std::size_t nextAllowed(std::size_t k) const;
  // The last allowed cut at or before k (0 is always allowed).
  std::size_t previousAllowed(std::size_t k) const;

 private:
  std::vector<std::size_t> allowed_;  // ascending
};

}  // namespace vaxor::publish
