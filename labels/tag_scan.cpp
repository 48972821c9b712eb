#include "labels/tag_scan.h"

#include <algorithm>

#include "host/script_error.h"

namespace vaxor {

std::optional<Piece> firstBlockPiece(std::u16string_view text, std::size_t from, TagPair tags) {
  const std::size_t open = text.find(tags.open, from);
  if (open == std::u16string_view::npos) return std::nullopt;
  const std::size_t close = text.find(tags.close, from);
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
  const std::size_t close = text.find(tags.close, open + 1);
  if (close == std::u16string_view::npos) return std::nullopt;
  return Piece{open, close + tags.close.size()};
}

std::size_t resumeAt(std::size_t begin, TagPair tags) {
  const std::size_t longest = std::max(tags.open.size(), tags.close.size());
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
    if (starts) starts->push_back(at);
    out.append(with);
    const std::size_t next = text.find(found, at + found.size());
    out.append(text, at + found.size(),
               (next == std::u16string::npos ? text.size() : next) - (at + found.size()));
    at = next;
  }
  text.swap(out);
}

void replaceAll(std::u16string& text, std::u16string_view find, std::u16string_view with) {
  std::size_t at = text.find(find);
  if (at == std::u16string::npos) return;
  replaceEverywhere(text, Piece{at, at + find.size()}, with);
}

std::u16string withoutTags(std::u16string_view piece, TagPair tags) {
  std::u16string out(piece);
  replaceAll(out, tags.open, u"");
  replaceAll(out, tags.close, u"");
  return out;
}

}  // namespace vaxor
