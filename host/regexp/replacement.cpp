/*
 * Parses the replacement text once into pieces: literal spans, kept as offsets into the text, and
 * "$" forms. appendExpansion then walks these pieces for each match. text_ is only a view, so the
 * caller's text must outlive the template.
 */
#include "host/regexp/replacement.h"

namespace vaxor::regex {
namespace {

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

ReplacementTemplate::ReplacementTemplate(std::u16string_view text, std::size_t groups)
    : text_(text) {
  std::size_t literalFrom = 0;
  std::size_t i = 0;
  // The loop stops one unit before the end, so a final lone "$" stays in the last literal.
  while (i + 1 < text.size()) {
    if (text[i] != u'$') {
      ++i;
      continue;
    }
    const char16_t c = text[i + 1];
    Piece piece{Kind::Literal};
    std::size_t used = 2;
    if (c == u'$') {
      // "$$" becomes a one-unit literal pointing at the second dollar sign.
      piece = {Kind::Literal, i + 1, 1};
    } else if (c == u'&') {
      piece.kind = Kind::WholeMatch;
    } else if (c == u'`') {
      piece.kind = Kind::Before;
    } else if (c == u'\'') {
      piece.kind = Kind::After;
    } else if (isDigit(c)) {
      const std::size_t one = c - u'0';
      // With 12 groups, "$12" is group 12 and uses three units. With 5 groups, two is 12 and out
      // of range, so it is group 1, and "2" stays literal. "$0" is neither, so it stays literal.
      const std::size_t two =
          i + 2 < text.size() && isDigit(text[i + 2]) ? one * 10 + (text[i + 2] - u'0') : 0;
      if (two >= 1 && two <= groups) {
        piece = {Kind::Group, two};
        used = 3;
      } else if (one >= 1 && one <= groups) {
        piece = {Kind::Group, one};
      } else {
        // An unrecognised "$" is left inside the pending literal span.
        ++i;
        continue;
      }
    } else {
      ++i;
      continue;
    }
    // Flushes the literal text before the "$" form, keeping the pieces in text order.
    if (i > literalFrom) pieces_.push_back({Kind::Literal, literalFrom, i - literalFrom});
    pieces_.push_back(piece);
    i += used;
    literalFrom = i;
  }
  if (text.size() > literalFrom) {
    pieces_.push_back({Kind::Literal, literalFrom, text.size() - literalFrom});
  }
}

void ReplacementTemplate::appendExpansion(const MatchView& match, std::u16string& out) const {
  for (const Piece& piece : pieces_) {
    switch (piece.kind) {
      case Kind::Literal:
        out.append(text_.substr(piece.begin, piece.length));
        break;
      case Kind::Group:
        // A group that took no part in the match adds nothing.
        if (auto group = match.group(piece.begin)) out.append(*group);
        break;
      case Kind::WholeMatch:
        out.append(match.value());
        break;
      case Kind::Before:
        out.append(match.subject().substr(0, match.firstIndex()));
        break;
      case Kind::After:
        out.append(match.subject().substr(match.firstIndex() + match.length()));
        break;
    }
  }
}

}  // namespace vaxor::regex
