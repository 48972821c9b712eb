#include "segment/segmenter.h"

#include "markup/html_filters.h"
#include "markup/html_scan.h"
#include "host/runtime.h"
#include "segment/char_classes.h"

namespace vaxor::segment {
namespace {

// Runs longer than this are cut in parts of this length before matching; words across a cut
// are cut with it.
constexpr std::size_t kPartLength = 250;
constexpr std::size_t kLongestWord = 7;

bool isStopCharacter(char16_t c) {
  // One test per character of the text, so no search of the list.
  switch (c) {
    case u'在': case u'的': case u'与': case u'和': case u'或': case u'了':
      return true;
    default:
      return false;
  }
}

// Runs holding an ASCII letter or digit (compared as the pattern [a-zA-Z0-9] with case ignored
// compares) are left whole: they are names, numbers and addresses, not Chinese text.
bool hasLetterOrDigit(std::u16string_view text) {
  for (char16_t c : text) {
    if ((c >= u'0' && c <= u'9') || html_scan::isLetterIgnoringCase(c)) return true;
  }
  return false;
}

std::optional<KeyCode> keyOfPair(Reading first, Reading second) {
  if (!first.known || !second.known) return std::nullopt;
  return keyCodeOf(first.initial, second.initial);
}

// Whether the first or second character lacks a reading because it is a Chinese character
// that the readings table does not list (not a book-title bracket, not the end of the text).
bool unreadableChinese(std::u16string_view text, Reading first) {
  if (text.size() < 2) return false;
  return classOf(first.known ? text[1] : text[0]) == CharClass::Chinese;
}

// Appends the words of one run to `out`; `stoppedAt` receives the rest left as it stood.
void cutRun(const Dictionaries& dictionaries, std::u16string& out, std::u16string_view text,
            std::size_t minLength, std::u16string_view& stoppedAt) {
  if (2 * text.size() < minLength) {
    out += text;
    stoppedAt = text;
    return;
  }
  const bool barFree = text.find(u'|') == std::u16string_view::npos;
  // Each step takes a word or a character off the front of `text` and goes on with the rest
  // while the rest has at least `least` characters, or appends the rest as it stands.
  for (;;) {
    const Reading first = dictionaries.reading(text[0]);
    const Reading second = text.size() > 1 ? dictionaries.reading(text[1]) : Reading{};
    const std::optional<KeyCode> key = keyOfPair(first, second);
    if (!key && !unreadableChinese(text, first)) {
      // A book title: its bracket has no reading and keeps the title whole.
      out += text;
      stoppedAt = text;
      return;
    }
    const std::optional<std::size_t> word =
        key ? dictionaries.longestWord(*key, text, kLongestWord, minLength, barFree)
            : std::optional<std::size_t>(0);
    std::size_t taken = 1;
    std::size_t least = minLength;
    if (key && !word) {
      // No word starts under this key: the character stands alone.
      out += u' ';
      out += text[0];
      out += u' ';
    } else if (*word > 0) {
      out += u' ';
      out += text.substr(0, *word);
      out += u' ';
      taken = *word;
      least = minLength + 1;
    } else {
      // No word starts here: the character stays joined to what follows. A Chinese character
      // without a reading (so without a key) is passed over the same way, and cutting goes on
      // after it instead of leaving the rest of the run uncut.
      out += text[0];
    }
    const std::u16string_view rest = text.substr(taken);
    if (rest.size() < least) {
      out += rest;
      stoppedAt = rest;
      return;
    }
    text = rest;
  }
}

void appendPiece(const Dictionaries& dictionaries, std::u16string& out, std::u16string_view piece,
                 std::size_t minLength) {
  out += u' ';
  if (2 * piece.size() > minLength && !hasLetterOrDigit(piece)) {
    std::u16string_view rest;
    cutRun(dictionaries, out, piece, minLength, rest);
  } else {
    out += piece;
  }
}

// A stop character (in, of, with, and, or, the aspect particle) at the end of a segment goes, the space after it stays, and runs of spaces
// become one. A segment that is a dictionary word keeps its last character: 现在 (now) and 目的
// (aim) are words, not 现 and 目 followed by a particle.
std::u16string dropStopCharacters(const Dictionaries& dictionaries, std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t segmentStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u' ') {
      if (out.empty() || out.back() != u' ') out += c;
      segmentStart = i + 1;
      continue;
    }
    if (isStopCharacter(c) && i + 1 < text.size() && text[i + 1] == u' ') {
      const std::u16string_view segment = text.substr(segmentStart, i + 1 - segmentStart);
      if (!dictionaries.isDictionaryWord(segment)) continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::u16string> normalizeRuns(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  std::u16string out;
  out.reserve(text.size() + text.size() / 4);
  // What the output holds is ASCII word characters, spaces and double-byte characters only, so
  // a unit of 0x80 or above is a double-byte one.
  const auto separate = [&] {
    if (!out.empty() && out.back() != u' ') out += u' ';
  };
  for (char16_t c : text) {
    const CharKind kind = kindOf(c);
    if (kind.charClass == CharClass::SingleByte) {
      if (kind.wordByte) {
        if (!out.empty() && out.back() >= 0x80) out += u' ';
        out += c;
      } else {
        separate();
      }
      continue;
    }
    if (!out.empty() && out.back() < 0x80 && out.back() != u' ') out += u' ';
    switch (kind.charClass) {
      case CharClass::Symbol:
        if (c == u'《') {
          out += u" 《";
        } else if (c == u'》') {
          out += u"》 ";
        } else {
          separate();
        }
        break;
      case CharClass::Chinese:
        out += c;
        break;
      default:
        break;
    }
  }
  return out;
}

std::u16string splitRun(const Dictionaries& dictionaries, std::u16string_view text,
                        std::size_t minLength, std::u16string* stoppedAt) {
  std::u16string out;
  std::u16string_view rest;
  cutRun(dictionaries, out, text, minLength, rest);
  if (stoppedAt) *stoppedAt = rest;
  return out;
}

std::u16string segmentText(const Dictionaries& dictionaries, std::u16string& text,
                           std::size_t minLength) {
  text = rt::Trim(text);
  if (2 * text.size() <= minLength) return text;
  text = markup::applyHtmlFilter(text, markup::HtmlFilter::All, {.escapeRemainingLessThan = true});
  text = rt::Trim(text);
  const std::optional<std::u16string> runs = normalizeRuns(text);
  if (!runs || runs->empty()) return u"";  // no pieces at all
  std::u16string out;
  out.reserve(runs->size() * 3 / 2);
  // The pieces between single spaces; they hold no spaces, so trimming leaves them as they are.
  std::u16string_view pieces(*runs);
  for (;;) {
    const std::size_t space = pieces.find(u' ');
    const std::u16string_view piece = pieces.substr(0, space);
    if (piece.size() <= kPartLength) {
      appendPiece(dictionaries, out, piece, minLength);
    } else {
      for (std::size_t at = 0; at < piece.size(); at += kPartLength) {
        appendPiece(dictionaries, out, piece.substr(at, kPartLength), minLength);
      }
    }
    if (space == std::u16string_view::npos) break;
    pieces.remove_prefix(space + 1);
  }
  return dropStopCharacters(dictionaries, out);
}

std::u16string findNewWords(const Dictionaries& dictionaries, std::u16string_view segmented) {
  std::u16string out;
  for (const std::u16string& piece : rt::Split(segmented, u" ")) {
    const std::u16string word = rt::Trim(piece);
    if (word.size() <= 1 || rt::parseNumber(word)) continue;
    if (!dictionaries.reading(word[1]).known) continue;
    if (!dictionaries.contains(*keyCodeOf(dictionaries.keyOf(word)), word)) {
      out += u' ';
      out += word;
    }
  }
  return out;
}

}  // namespace vaxor::segment
