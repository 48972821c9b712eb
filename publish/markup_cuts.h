#pragma once
// What an HTML body allows where it is cut into pages: a cut never falls inside a tag, a
// comment, a script or style element, a character reference or a surrogate pair, and a page
// between two cuts shows something only when it holds a character that is not blank outside the
// markup, or a picture or another element that shows without text. One pass over the body; the
// answers are looked up in logarithmic time.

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
  // Whether the characters from a up to b (not included) show anything.
  bool shows(std::size_t a, std::size_t b) const;

 private:
  std::vector<std::size_t> allowed_;  // ascending
  std::vector<std::size_t> visible_;  // ascending: where something shows
};

}  // namespace vaxor::publish
