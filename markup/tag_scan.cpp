/*
 * Finds tag texts in a page while skipping stretches that markRendered has wrapped between
 * kRenderedStart and kRenderedEnd. findTag is the plain search; findOutsideRendered adds the skip,
 * and the block, replace and strip helpers build on these two. markRendered turns any marks inside
 * output into U+FFFD so each wrapped stretch has one outer pair, and removeRenderedMarks deletes
 * the marks.
 */
#include "markup/tag_scan.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/script_error.h"

namespace vaxor::markup {

namespace {

// The two marks differ in their last bit only.
static_assert((kRenderedStart ^ kRenderedEnd) == 1);
bool isMark(char16_t c) {
  // Or-ing in the low bit turns the start mark into the end mark, so one comparison catches both.
  return (c | 1) == kRenderedEnd;
}

// The page is scanned for tags many times over, so the scans look at eight units at a time where
// the processor can. `orMask` is or-ed into each unit before it is compared with `unit`.
std::size_t findUnit(std::u16string_view text, std::size_t from, std::size_t to, char16_t unit,
                     char16_t orMask = 0) {
  const char16_t* data = text.data();
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
  const __m128i mask = _mm_set1_epi16(static_cast<short>(orMask));
  for (; i + 8 <= to; i += 8) {
    const __m128i chunk =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), mask);
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted));
    // movemask gives two bits per 16-bit unit, so half the trailing-zero count is the unit index:
    // a hit in unit 3 sets bits 6 and 7, and 6 / 2 = 3.
    if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctz(hits) / 2);
  }
#endif
  for (; i < to; ++i) {
    if (static_cast<char16_t>(data[i] | orMask) == unit) return i;
  }
  // Returning `to` rather than npos lets callers compare the result with their range end.
  return to;
}

// The first mark in [from, to), or `to`.
std::size_t findMark(std::u16string_view text, std::size_t from, std::size_t to) {
  return findUnit(text, from, to, kRenderedEnd, 1);
}

void replaceMarks(std::u16string& text) {
  for (char16_t& c : text) {
    if (isMark(c)) c = u'\uFFFD';
  }
}

}  // namespace

std::size_t findTag(std::u16string_view text, std::u16string_view tag, std::size_t from) {
  if (tag.empty() || tag.size() > text.size()) return std::u16string_view::npos;
  const std::size_t lastStart = text.size() - tag.size();
  while (from <= lastStart) {
    // The search stops at lastStart + 1, so a first-unit hit always leaves room for the whole tag.
    from = findUnit(text, from, lastStart + 1, tag[0]);
    if (from > lastStart) break;
    if (text.substr(from, tag.size()) == tag) return from;
    ++from;
  }
  return std::u16string_view::npos;
}

std::u16string markRendered(std::u16string_view output) {
  std::u16string marked;
  marked.reserve(output.size() + 2);
  marked += kRenderedStart;
  marked += output;
  marked += kRenderedEnd;
  // A mark already inside the output would end the skip early, so those marks become U+FFFD.
  if (findMark(output, 0, output.size()) < output.size()) {
    std::u16string inner(output);
    replaceMarks(inner);
    marked = kRenderedStart + inner + kRenderedEnd;
  }
  return marked;
}

void clearStrayMarks(std::u16string& text) {
  if (findMark(text, 0, text.size()) < text.size()) replaceMarks(text);
}

void removeRenderedMarks(std::u16string& text) {
  const std::size_t first = findMark(text, 0, text.size());
  if (first == text.size()) return;
  // Erasing starts at the first mark; nothing before it can be a mark.
  text.erase(std::remove_if(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), isMark),
             text.end());
}

std::size_t findOutsideRendered(std::u16string_view text, std::u16string_view what,
                                std::size_t from) {
  for (;;) {
    const std::size_t at = findTag(text, what, from);
    if (at == std::u16string_view::npos) return at;
    const std::size_t mark = findMark(text, from, at);
    if (mark == at) return at;
    // A start mark: skip its text; an end mark: `from` was inside marked text.
    const std::size_t end = text[mark] == kRenderedEnd ? mark : text.find(kRenderedEnd, mark + 1);
    if (end == std::u16string_view::npos) return end;
    from = end + 1;
  }
}

std::optional<Piece> firstBlockPiece(std::u16string_view text, std::size_t from, TagPair tags) {
  const std::size_t open = findOutsideRendered(text, tags.open, from);
  if (open == std::u16string_view::npos) return std::nullopt;
  const std::size_t close = findOutsideRendered(text, tags.close, from);
  if (close == std::u16string_view::npos) return std::nullopt;
  // Both tags are searched from `from`, so a close found first is reported as a script error.
  if (close < open) {
    throw ScriptError(err::InvalidCall, u"Invalid procedure call or argument: " +
                                            std::u16string(tags.close) + u" stands before " +
                                            std::u16string(tags.open));
  }
  return Piece{open, close + tags.close.size()};
}

std::optional<Piece> firstSimpleLabel(std::u16string_view text, std::size_t from) {
  const TagPair tags = kSimpleLabelTags;
  const std::size_t open = findTag(text, tags.open, from);
  if (open == std::u16string_view::npos) return std::nullopt;
  // Unlike block pieces, simple labels do not skip rendered text; the close is sought from open +
  // 1.
  const std::size_t close = findTag(text, tags.close, open + 1);
  if (close == std::u16string_view::npos) return std::nullopt;
  return Piece{open, close + tags.close.size()};
}

std::size_t resumeAt(std::size_t begin, TagPair tags) {
  const std::size_t longest = std::max(tags.open.size(), tags.close.size());
  // Steps back longest - 1 so a tag that overlaps `begin` is found again: tags of 7 and 8 units at
  // begin 100 give 93. Clamped at 0.
  return begin >= longest ? begin - (longest - 1) : 0;
}

void replaceEverywhere(std::u16string& text, Piece piece, std::u16string_view with,
                       std::vector<std::size_t>* starts) {
  // A copy, because the search reads `text` while `out` is built.
  const std::u16string found = text.substr(piece.begin, piece.size());
  std::u16string out;
  out.reserve(text.size() + (with.size() > found.size() ? with.size() - found.size() : 0));
  out.append(text, 0, piece.begin);
  std::size_t at = piece.begin;
  while (at != std::u16string::npos) {
    // `starts` gets positions in the text as it was before the replacement.
    if (starts) starts->push_back(at);
    out.append(with);
    // The next search starts past this occurrence, so occurrences never overlap.
    const std::size_t next = findOutsideRendered(text, found, at + found.size());
    out.append(text, at + found.size(),
               (next == std::u16string::npos ? text.size() : next) - (at + found.size()));
    at = next;
  }
  text.swap(out);
}

void replaceAll(std::u16string& text, std::u16string_view find, std::u16string_view with) {
  // Only the first occurrence is found without the rendered skip; later ones go through
  // findOutsideRendered. An empty `find` changes nothing.
  std::size_t at = findTag(text, find, 0);
  if (at == std::u16string::npos) return;
  replaceEverywhere(text, Piece{at, at + find.size()}, with);
}

std::u16string withoutTags(std::u16string_view piece, TagPair tags) {
  std::u16string out(piece);
  replaceAll(out, tags.open, u"");
  replaceAll(out, tags.close, u"");
  return out;
}

}  // namespace vaxor::markup
