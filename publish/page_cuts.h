#pragma once
// Where a long article body is cut into automatic pages. The pages lie on a grid of the page
// length M: page p ends at the natural break found from character p × M (counted from 1), which
// is, in this order of preference, the end of a table or paragraph or the place before the next
// one, a list or list item, the place before a picture, the end of a line break, or else that
// character itself. Sites link to the pages these cuts make, so they stay where they always were,
// with these exceptions, each of which only ever mends a broken page:
// - a cut that would fall inside a tag, comment, script, character reference or surrogate pair
//   moves to just before it (or, when that empties the page, just after it);
// - each page starts right after the one before, so no text is lost between pages or shown twice;
// - a page that would show nothing (no text, no picture) is not made: its markup goes on to the
//   next page, and markup after the body's last text stays on the last page.
// Linear in the body's length.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vaxor::publish {

// The number of characters before each cut, ending with the body's length: the first page is
// body[0, ends[0]), the next body[ends[0], ends[1]) and so on. A body that fits `pageLength`
// (which must be at least 1) is one page.
std::vector<std::size_t> automaticPageEnds(std::u16string_view body, std::size_t pageLength);

}  // namespace vaxor::publish
