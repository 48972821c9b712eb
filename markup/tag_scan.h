#pragma once
// Finding and replacing the paired tags of templates. Every step of the expander takes the first
// piece of one tag kind, from its opening tag through the end of the first closing tag, and
// replaces it everywhere. The text before the first piece holds neither tag, so after a
// replacement a search can start again just before the piece instead of at the start of the
// text: the page is not scanned from its start once per tag.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::markup {

struct TagPair {
  std::u16string_view open, close;
};

inline constexpr TagPair kSimpleLabelTags{u"[zolt]", u"[/zolt]"};
inline constexpr TagPair kArticleListTags{u"[vaxor]", u"[/vaxor]"};
inline constexpr TagPair kProductListTags{u"[vaxorec]", u"[/vaxorec]"};
inline constexpr TagPair kClassBlockTags{u"[vaxorc]", u"[/vaxorc]"};
inline constexpr TagPair kWrapperTags{u"[vaxoru]", u"[/vaxoru]"};
inline constexpr TagPair kPagedArticleListTags{u"[vaxcu]", u"[/vaxcu]"};
inline constexpr TagPair kPagedProductListTags{u"[vaxeccu]", u"[/vaxeccu]"};

// While the list steps run, the output of the list renderers stands in the page between these two
// marks, and no step searches it for tags: text from the database that looks like a tag stays
// text. They are noncharacters, which no page is meant to hold.
inline constexpr char16_t kRenderedStart = u'\uFDD0';
inline constexpr char16_t kRenderedEnd = u'\uFDD1';

// `output` between the marks, any mark inside it made U+FFFD.
std::u16string markRendered(std::u16string_view output);
// Makes every mark in `text` U+FFFD, so that only marks put there by markRendered count.
void clearStrayMarks(std::u16string& text);
// Removes the marks, leaving their text.
void removeRenderedMarks(std::u16string& text);
// The first occurrence of `tag` at or after `from`, or npos; the same as find, only faster on
// long pages.
std::size_t findTag(std::u16string_view text, std::u16string_view tag, std::size_t from);
// The first occurrence of `what` at or after `from` that does not lie in marked text.
std::size_t findOutsideRendered(std::u16string_view text, std::u16string_view what,
                                std::size_t from);

// A piece of text: [begin, end).
struct Piece {
  std::size_t begin = 0, end = 0;
  std::size_t size() const { return end - begin; }
};

// The first piece of a block tag kind at or after `from`, the text before `from` holding neither
// of its tags: nullopt when either tag is missing. A first closing tag that stands before the
// first opening tag is ScriptError 5. Marked text is passed over.
std::optional<Piece> firstBlockPiece(std::u16string_view text, std::size_t from, TagPair tags);

// The first simple label at or after `from`: its closing tag is searched after the first
// character of the opening tag, so a stray closing tag before it is no fault.
std::optional<Piece> firstSimpleLabel(std::u16string_view text, std::size_t from);

// Where to search again after the piece that began at `begin` was replaced: the replacement may
// have completed a tag with text just before it.
std::size_t resumeAt(std::size_t begin, TagPair tags);

// Replaces the piece and every later occurrence of its text outside marked text with `with`, in
// one pass. The text before the piece holds no occurrence (it begins with a tag that the text
// before lacks). When `starts` is given it receives where the occurrences began in the text as
// it was.
void replaceEverywhere(std::u16string& text, Piece piece, std::u16string_view with,
                       std::vector<std::size_t>* starts = nullptr);

// Replaces every occurrence of `find` in `text`, in place; nothing is copied when there is none.
void replaceAll(std::u16string& text, std::u16string_view find, std::u16string_view with);

// The piece without any of its two tags.
std::u16string withoutTags(std::u16string_view piece, TagPair tags);

}  // namespace vaxor::markup
