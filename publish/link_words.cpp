/*
 * Turns the first plain-text occurrence of each keyword in an article body into a link.
 * markupBefore marks every character that lies in a tag, in a comment, or inside an a, script or
 * style element. linkWords then takes, for each word in list order, its earliest occurrence that
 * lies wholly in plain text and overlaps no piece chosen earlier. The body is rebuilt in one
 * left-to-right pass with outsideLink around each chosen piece, so words earlier in the list win
 * overlaps.
 */
#include "publish/link_words.h"

#include <map>
#include <vector>

#include "host/markup_escapes.h"

namespace vaxor::publish {
namespace {

// Only ASCII A to Z are lowered, so tag matching ignores case for those letters alone; the
// `lowered` arguments below must already be lowercase.
char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool startsWithIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view lowered) {
  if (at + lowered.size() > text.size()) return false;
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    if (lower(text[at + i]) != lowered[i]) return false;
  }
  return true;
}

// Tries only positions of '<', which is enough for the closing tags searched for, such as "</a".
std::size_t findIgnoringCase(std::u16string_view text, std::u16string_view lowered,
                             std::size_t from) {
  for (std::size_t i = text.find(u'<', from); i != std::u16string_view::npos;
       i = text.find(u'<', i + 1)) {
    if (startsWithIgnoringCase(text, i, lowered)) return i;
  }
  return std::u16string_view::npos;
}

// "a < b" or "<3" stays text, since no letter, '/', '!' or '?' follows the '<'.
bool isTagStart(std::u16string_view text, std::size_t i) {
  if (i + 1 >= text.size()) return false;
  char16_t c = lower(text[i + 1]);
  return (c >= u'a' && c <= u'z') || c == u'/' || c == u'!' || c == u'?';
}

// Whether the tag at `i` opens the element `name` ("a", "script"): the name is followed by a
// blank, "/" or ">".
bool opens(std::u16string_view text, std::size_t i, std::u16string_view name) {
  // "<a href" opens "a", but "<abbr>" does not, because 'b' follows the name.
  if (!startsWithIgnoringCase(text, i + 1, name)) return false;
  std::size_t after = i + 1 + name.size();
  if (after >= text.size()) return false;
  char16_t c = text[after];
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>' || c == u'/';
}

// For each position, how many positions before it lie outside the body's text; a piece of text
// is plain when the count does not change over it.
std::vector<std::size_t> markupBefore(std::u16string_view text) {
  // One entry more than the text, so a piece ending at the text's end has an end count. For
  // "x<b>y" the counts are 0,0,1,2,3,3, so "y" (3 to 3) is plain.
  std::vector<std::size_t> before(text.size() + 1, 0);
  std::size_t i = 0, count = 0;
  auto skipTo = [&](std::size_t end) {  // positions i .. end-1 are markup
    for (; i < end; ++i) before[i + 1] = ++count;
  };
  while (i < text.size()) {
    if (text[i] != u'<' || !isTagStart(text, i)) {
      before[i + 1] = count;
      ++i;
      continue;
    }
    std::size_t end;
    if (text.substr(i, 4) == u"<!--") {
      end = text.find(u"-->", i + 4);
      // An unclosed comment makes the rest of the text markup.
      end = end == std::u16string_view::npos ? text.size() : end + 3;
    } else if (opens(text, i, u"a") || opens(text, i, u"script") || opens(text, i, u"style")) {
      std::u16string_view name = opens(text, i, u"a")        ? u"</a"
                                 : opens(text, i, u"script") ? u"</script"
                                                             : u"</style";
      // The whole element up to the '>' of its closing tag counts as markup, so text already in a
      // link is never linked again; without a closing tag the rest of the text is markup.
      end = findIgnoringCase(text, name, i + 1);
      if (end != std::u16string_view::npos) end = text.find(u'>', end);
      end = end == std::u16string_view::npos ? text.size() : end + 1;
    } else {
      end = text.find(u'>', i + 1);
      end = end == std::u16string_view::npos ? text.size() : end + 1;
    }
    skipTo(end);
  }
  return before;
}

}  // namespace

std::u16string linkWords(std::u16string_view body, std::span<const LinkWord> words) {
  const std::vector<std::size_t> markup = markupBefore(body);
  // Ordered by start so the output pass below runs left to right.
  std::map<std::size_t, const LinkWord*> chosen;  // by start; the pieces never overlap
  auto isFree = [&](std::size_t start, std::size_t end) {
    if (markup[end] != markup[start]) return false;
    auto next = chosen.lower_bound(start);
    // Rejects a piece overlapping the next chosen piece or, below, the previous one.
    if (next != chosen.end() && next->first < end) return false;
    if (next != chosen.begin()) {
      auto previous = std::prev(next);
      if (previous->first + previous->second->word.size() > start) return false;
    }
    return true;
  };
  for (const LinkWord& word : words) {
    if (word.word.empty()) continue;
    // The word itself is matched case-sensitively. Stepping by one also tries occurrences that
    // overlap a rejected one.
    for (std::size_t at = body.find(word.word); at != std::u16string_view::npos;
         at = body.find(word.word, at + 1)) {
      if (isFree(at, at + word.word.size())) {
        chosen.emplace(at, &word);
        // Each word is linked at most once.
        break;
      }
    }
  }
  if (chosen.empty()) return std::u16string(body);
  std::u16string out;
  // 48 characters per link is only an estimate for the reserve.
  out.reserve(body.size() + chosen.size() * 48);
  std::size_t copied = 0;
  for (const auto& [start, word] : chosen) {
    out.append(body.substr(copied, start - copied));
    out += outsideLink(word->url, word->word);
    copied = start + word->word.size();
  }
  out.append(body.substr(copied));
  return out;
}

}  // namespace vaxor::publish
