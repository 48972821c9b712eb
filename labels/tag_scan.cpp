/*
 * Text helpers for tags. They find block tags and simple labels and replace every occurrence of a
 * found piece. Rendered output is fenced by start and end marks. findOutsideRendered skips those
 * fenced spans, and firstBlockPiece and replaceEverywhere search through it, so output is never
 * scanned again. removeRenderedMarks drops the marks once scanning is done.
 */
#include "labels/tag_scan.h"

#include <algorithm>

#include "host/script_error.h"

namespace vaxor {

namespace {

void replaceMarks(std::u16string& text) {
  for (char16_t& c : text) {
    // Replacing one character with one character keeps every position in place.
    if (c == kRenderedStart || c == kRenderedEnd) c = u'\uFFFD';
  }
}

}  // namespace

std::u16string markRendered(std::u16string_view output) {
  std::u16string marked;
  marked.reserve(output.size() + 2);
  marked += kRenderedStart;
  marked += output;
  marked += kRenderedEnd;
  // The search covers only the positions between the two added marks. Output that already holds a
  // mark has it turned into U+FFFD, so it cannot open or close the fence early.
  if (marked.find_first_of(u"\uFDD0\uFDD1", 1) < marked.size() - 1) {
    std::u16string inner(output);
    replaceMarks(inner);
    marked = kRenderedStart + inner + kRenderedEnd;
  }
  return marked;
}

void clearStrayMarks(std::u16string& text) {
  if (text.find_first_of(u"\uFDD0\uFDD1") != std::u16string::npos) replaceMarks(text);
}

void removeRenderedMarks(std::u16string& text) {
  // Text without marks is left untouched.
  if (text.find_first_of(u"\uFDD0\uFDD1") == std::u16string::npos) return;
  std::erase_if(text, [](char16_t c) { return c == kRenderedStart || c == kRenderedEnd; });
}

std::size_t findOutsideRendered(std::u16string_view text, std::u16string_view what,
                                std::size_t from) {
  constexpr std::u16string_view kMarks = u"\uFDD0\uFDD1";
  for (;;) {
    const std::size_t at = text.find(what, from);
    if (at == std::u16string_view::npos) return at;
    // Looks for a mark between `from` and the match.
    const std::size_t mark = text.substr(0, at).find_first_of(kMarks, from);
    if (mark == std::u16string_view::npos) return at;
    // A start mark: skip its text; an end mark: `from` was inside marked text.
    const std::size_t end =
        text[mark] == kRenderedEnd ? mark : text.find(kRenderedEnd, mark + 1);
    // A start mark with no end hides the rest of the text, so nothing is found.
    if (end == std::u16string_view::npos) return end;
    from = end + 1;
  }
}

std::optional<Piece> firstBlockPiece(std::u16string_view text, std::size_t from, TagPair tags) {
  const std::size_t open = findOutsideRendered(text, tags.open, from);
  if (open == std::u16string_view::npos) return std::nullopt;
  // The closing tag is searched from `from`, not after the opening tag. A closing tag that comes
  // first is therefore reported.
  const std::size_t close = findOutsideRendered(text, tags.close, from);
  if (close == std::u16string_view::npos) return std::nullopt;
  if (close < open) {
    throw ScriptError(err::InvalidCall, u"Invalid procedure call or argument: " +
                                            std::u16string(tags.close) + u" stands before " +
                                            std::u16string(tags.open));
  }
  return Piece{open, close + tags.close.size()};
}

std::optional<Piece> firstSimpleLabel(std::u16string_view text, std::size_t from) {
  const TagPair tags = kSimpleLabelTags;
  const std::size_t open = text.find(tags.open, from);
  if (open == std::u16string_view::npos) return std::nullopt;
  // Simple labels ignore rendered marks. Their closing tag is searched after the opening position.
  const std::size_t close = text.find(tags.close, open + 1);
  if (close == std::u16string_view::npos) return std::nullopt;
  return Piece{open, close + tags.close.size()};
}

std::size_t resumeAt(std::size_t begin, TagPair tags) {
  const std::size_t longest = std::max(tags.open.size(), tags.close.size());
  // Steps back by the longest tag length minus one, so a tag that starts just before the
  // replacement is found again. With longest 8 and begin 20, the scan resumes at 13. A begin below
  // 8 gives 0.
  return begin >= longest ? begin - (longest - 1) : 0;
}

void replaceEverywhere(std::u16string& text, Piece piece, std::u16string_view with,
                       std::vector<std::size_t>* starts) {
  const std::u16string found = text.substr(piece.begin, piece.size());
  std::u16string out;
  out.reserve(text.size() + (with.size() > found.size() ? with.size() - found.size() : 0));
  out.append(text, 0, piece.begin);
  std::size_t at = piece.begin;
  while (at != std::u16string::npos) {
    // Positions are those of the text before replacement, in ascending order.
    if (starts) starts->push_back(at);
    out.append(with);
    // Later occurrences skip marked spans, including any that were just inserted earlier in the
    // text.
    const std::size_t next = findOutsideRendered(text, found, at + found.size());
    out.append(text, at + found.size(),
               (next == std::u16string::npos ? text.size() : next) - (at + found.size()));
    at = next;
  }
  text.swap(out);
}

void replaceAll(std::u16string& text, std::u16string_view find, std::u16string_view with) {
  std::size_t at = text.find(find);
  if (at == std::u16string::npos) return;
  // The first occurrence is found by plain find. Later ones skip marked text.
  replaceEverywhere(text, Piece{at, at + find.size()}, with);
}

std::u16string withoutTags(std::u16string_view piece, TagPair tags) {
  std::u16string out(piece);
  // Every opening and closing tag is removed, not only the outer pair.
  replaceAll(out, tags.open, u"");
  replaceAll(out, tags.close, u"");
  return out;
}

}  // namespace vaxor
