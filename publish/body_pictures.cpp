/*
 * Builds the "|$"-separated list of picture paths found in img tags of an article body.
 * bodyPictureList trims the body and puts in the site path, then findImgTag and pieceEnd find each
 * tag from "<img" to its ">" on the same line, and appendTagPictures takes from that tag every run
 * from a "/" to the following double quote. tagPictureList runs only that last step on one tag
 * text.
 */
#include "publish/body_pictures.h"

#include "host/runtime.h"

namespace vaxor::publish {
namespace {

char16_t lower(char16_t c) {
  // Only ASCII capitals are lowered; that is enough because the pattern "<img" is all ASCII
  // lowercase.
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

std::size_t findImgTag(std::u16string_view text, std::size_t from) {
  constexpr std::u16string_view kOpen = u"<img";
  for (std::size_t i = text.find(u'<', from); i != std::u16string_view::npos;
       i = text.find(u'<', i + 1)) {
    // Starts at 1 because text[i] is already the "<"; a "<im" cut off by the end of the text
    // leaves j below 4 and the search moves on.
    std::size_t j = 1;
    while (j < kOpen.size() && i + j < text.size() && lower(text[i + j]) == kOpen[j]) ++j;
    if (j == kOpen.size()) return i;
  }
  return std::u16string_view::npos;
}

// The end of a piece that takes at least one character after `first` and stops at the first
// `stop` after that; npos when a line feed or the end of the text comes first.
std::size_t pieceEnd(std::u16string_view text, std::size_t first, char16_t stop) {
  if (first >= text.size() || text[first] == u'\n') return std::u16string_view::npos;
  for (std::size_t k = first + 1; k < text.size(); ++k) {
    if (text[k] == stop) return k;
    if (text[k] == u'\n') break;
  }
  return std::u16string_view::npos;
}

void appendTagPictures(std::u16string& list, std::u16string_view tag) {
  std::size_t from = 0;
  for (std::size_t slash = tag.find(u'/'); slash != std::u16string_view::npos;
       slash = tag.find(u'/', from)) {
    // For src="/pic/a.jpg" the slash before "pic" starts the piece and the closing quote ends it,
    // adding "|$/pic/a.jpg"; the slashes inside are then skipped because the search resumes after
    // the quote.
    std::size_t quote = pieceEnd(tag, slash + 1, u'"');
    if (quote == std::u16string_view::npos) {
      // A slash with no quote after it on the line (the "/" of "/>", say) adds nothing, and the
      // search goes on from the next character.
      from = slash + 1;
      continue;
    }
    list += u"|$";
    list += tag.substr(slash, quote - slash);
    from = quote + 1;
  }
}

}  // namespace

std::u16string tagPictureList(std::u16string_view tag) {
  std::u16string list;
  appendTagPictures(list, tag);
  return list;
}

std::u16string bodyPictureList(std::u16string_view body, std::u16string_view sitePath) {
  const std::u16string text = rt::Replace(rt::Trim(body), u"[SitePath]", sitePath);
  std::u16string list;
  std::size_t from = 0;
  for (std::size_t open = findImgTag(text, from); open != std::u16string_view::npos;
       open = findImgTag(text, from)) {
    // The close is searched from the character after "<img", so at least one character must come
    // between "<img" and the ">".
    std::size_t close = pieceEnd(text, open + 4, u'>');
    if (close == std::u16string_view::npos) {
      // Moving one past the "<" keeps the same tag from being found again.
      from = open + 1;
      continue;
    }
    // The tag text passed on runs from "<" through ">" inclusive.
    appendTagPictures(list, std::u16string_view(text).substr(open, close - open + 1));
    from = close + 1;
  }
  return list;
}

}  // namespace vaxor::publish
