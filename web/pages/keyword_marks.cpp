/*
 * Marks keyword pieces in text that is shown to visitors. The text and each piece are folded for
 * ASCII letters only. firstPiece finds the earliest match at or after a position and prefers the
 * longest piece on a tie. markKeyword escapes the gaps and wraps each match in a red font.
 * keywordExcerpt squeezes blanks, cuts a window of width units that starts a quarter width before
 * the first match, and marks that window.
 */
#include "web/pages/keyword_marks.h"

#include "web/pages/site_page.h"

namespace vaxor::web {
namespace {

char16_t folded(char16_t c) {
  // Only A to Z are folded, so the folded text keeps the original's length and positions, and a
  // match found in it can index the original.
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

std::u16string foldCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = folded(c);
  return out;
}

// The first place from `from` where a piece stands, and its length; npos when none does.
std::pair<std::size_t, std::size_t> firstPiece(std::u16string_view foldedText,
                                               const std::vector<std::u16string>& foldedPieces,
                                               std::size_t from) {
  std::pair<std::size_t, std::size_t> best{std::u16string_view::npos, 0};
  for (const std::u16string& piece : foldedPieces) {
    if (piece.empty()) continue;
    std::size_t at = foldedText.find(piece, from);
    // A missing piece gives npos, which never beats best, so it changes nothing.
    if (at < best.first || (at == best.first && piece.size() > best.second))
      best = {at, piece.size()};
  }
  return best;
}

std::vector<std::u16string> foldAll(const std::vector<std::u16string>& pieces) {
  std::vector<std::u16string> out;
  for (const auto& piece : pieces) out.push_back(foldCase(piece));
  return out;
}

std::u16string squeezeBlanks(std::u16string_view text) {
  std::u16string out;
  bool blank = true;  // drops leading blanks
  for (char16_t c : text) {
    bool isBlank =
        c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000' || c == u'\u00A0';
    if (isBlank) {
      // A run of blanks becomes one space; because blank starts true, leading blanks give none.
      if (!blank) out += u' ';
    } else {
      out += c;
    }
    blank = isBlank;
  }
  if (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

}  // namespace

std::u16string markKeyword(std::u16string_view text, const std::vector<std::u16string>& pieces) {
  const std::u16string foldedText = foldCase(text);
  const std::vector<std::u16string> foldedPieces = foldAll(pieces);
  std::u16string out;
  std::size_t done = 0;
  while (done < text.size()) {
    auto [at, length] = firstPiece(foldedText, foldedPieces, done);
    if (at == std::u16string_view::npos) break;
    out += escapeMarkup(text.substr(done, at - done));
    out += u"<font color=\"red\">" + escapeMarkup(text.substr(at, length)) + u"</font>";
    // Scanning resumes after the match, so matches never overlap: in "aaa" the piece "aa" is
    // marked once and the last "a" stays plain.
    done = at + length;
  }
  out += escapeMarkup(text.substr(std::min(done, text.size())));
  return out;
}

std::u16string keywordExcerpt(std::u16string_view text, const std::vector<std::u16string>& pieces,
                              std::size_t width) {
  const std::u16string plain = squeezeBlanks(text);
  std::size_t start = 0;
  auto [at, length] = firstPiece(foldCase(plain), foldAll(pieces), 0);
  // Example: width 40 and a first match at 25 start the cut at 15; a match at 10, or no match,
  // leaves start at 0.
  if (at != std::u16string_view::npos && at > width / 4) start = at - width / 4;
  std::u16string_view cut = std::u16string_view(plain).substr(start, width);
  // Never begin or end inside a surrogate pair.
  if (!cut.empty() && cut.front() >= 0xDC00 && cut.front() <= 0xDFFF) cut.remove_prefix(1);
  if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.remove_suffix(1);
  std::u16string out = start > 0 ? u"..." : u"";
  out += markKeyword(cut, pieces);
  // The trailing "..." is decided against the squeezed text's length, before any surrogate half is
  // dropped.
  if (start + width < plain.size()) out += u"...";
  return out;
}

}  // namespace vaxor::web
