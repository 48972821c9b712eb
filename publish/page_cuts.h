#pragma once
// Where a long article body is cut into pages of about `pageLength` characters. Each page aims at
// `pageLength` characters from its own start and ends at the nearest natural break that follows
// within one more page length: the end of a table or paragraph or the start of the next one, a
// list or list item, the place before a picture, a line break, in that order of preference.
// Without one it ends where the length runs out. The cut is then moved, if need be, to the
// nearest place where both halves stay sound markup (publish/markup_cuts.h), so that no page
// ends inside a tag, an element that must be closed, a character reference or a character.
//
// Pages follow each other without gap or overlap, and every page shows text: tags and blanks
// after the body's last text stay on the last page. Linear in the body's length.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vaxor::publish {

// The last character of each page, as a count of characters from the body's start: the first
// page is body[0, ends[0]), the next body[ends[0], ends[1]) and so on; the last end is the body's
// length. A body that fits `pageLength` (which must be at least 1) is one page.
std::vector<std::size_t> automaticPageEnds(std::u16string_view body, std::size_t pageLength);

}  // namespace vaxor::publish
