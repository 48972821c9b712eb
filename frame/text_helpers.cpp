/*
 * Text helpers for titles, summaries, dates, addresses and markup. A title is decoded from its
 * four entities, measured by display width, cut or wrapped at a limit, and re-encoded. A character
 * that code page 936 draws double-width counts two and any other counts one. The width table is
 * built once on first use and shared. Most replacements go through one-pass mapping, which depends
 * on no replacement producing a character that another rule of the same helper matches.
 */
#include "frame/text_helpers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "host/regexp/regexp.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::frame {
namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// The display widths of code page 936, one bit per code unit, taken once from charWidth: the
// renderers cut every title they list, and a call into the code page's tables for each
// character costs as much as all the rest of a cut.
class DoubleWidthSet {
 public:
  DoubleWidthSet() {
    // Fills 65536 bits in 1024 words of 64; unit 0x4E00 goes to word 0x138, bit 0.
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
      if (charWidth(static_cast<char16_t>(unit)) == 2)
        bits_[unit >> 6] |= uint64_t{1} << (unit & 63);
    }
  }
  // The width is 1 plus the stored bit, so it is only ever 1 or 2.
  int width(char16_t c) const { return 1 + static_cast<int>((bits_[c >> 6] >> (c & 63)) & 1); }

 private:
  std::array<uint64_t, 1024> bits_{};
};

const DoubleWidthSet& widths() {
  // A function-local static: it is built on the first call, and the language makes that
  // initialization happen once even across threads.
  static const DoubleWidthSet set;
  return set;
}

// Appends `s` with every character for which `replacementOf` gives a text replaced by that text
// ("" drops the character). One pass: the replacements of each helper never contain a character
// that a later replacement of the same helper looks for, so this equals replacing one character
// after the other over the whole text.
template <class ReplacementOf>
void appendMapped(std::u16string& out, std::u16string_view s, ReplacementOf&& replacementOf) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // nullopt leaves the character in the pending run. Any value, even an empty one, first flushes
    // the run before i and then appends the replacement.
    const std::optional<std::u16string_view> replacement = replacementOf(s[i]);
    if (!replacement) continue;
    out.append(s.substr(run, i - run));
    out.append(*replacement);
    run = i + 1;
  }
  // Appends the tail after the last replaced character; with no replacements this is all of s.
  out.append(s.substr(run));
}

template <class ReplacementOf>
std::u16string mapped(std::u16string_view s, ReplacementOf&& replacementOf) {
  std::u16string out;
  out.reserve(s.size());
  appendMapped(out, s, replacementOf);
  return out;
}

std::optional<std::u16string_view> titleEntityOf(char16_t c) {
  switch (c) {
    case u' ':
      return u"&nbsp;";
    case u'"':
      return u"&quot;";
    case u'>':
      return u"&gt;";
    case u'<':
      return u"&lt;";
    default:
      return std::nullopt;
  }
}

std::u16string twoDigits(int32_t n) {
  std::u16string out;
  // Pads only values below 10: 9 gives "09", 12 gives "12".
  if (n < 10) out += u'0';
  out += rt::CStr(Variant(n));
  return out;
}

// One piece of an e-mail address: letters, digits, "_", "-" and ".", not at either end a ".".
bool isAddressPiece(std::u16string_view piece) {
  if (piece.empty()) return false;
  // Lower-casing lets one letter range accept both cases.
  for (char16_t c : rt::LCase(piece)) {
    const bool allowed =
        (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.';
    if (!allowed) return false;
  }
  return piece.front() != u'.' && piece.back() != u'.';
}

}  // namespace

std::u16string decodeTitleEntities(std::u16string_view title) {
  struct Entity {
    std::u16string_view text;
    char16_t character;
  };
  static constexpr Entity kEntities[] = {
      {u"&nbsp;", u' '}, {u"&quot;", u'"'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}};
  // The entities begin with "&" and hold no other "&", and what replaces them is none of their
  // characters, so one pass gives what the four replacements made one after the other give.
  std::u16string out;
  out.reserve(title.size());
  std::size_t run = 0;
  // When nothing matched, i moves one past the "&", so "&amp;" and a lone "&" stay as they are.
  for (std::size_t i = title.find(u'&'); i != npos; i = title.find(u'&', i)) {
    const Entity* found = nullptr;
    for (const Entity& e : kEntities) {
      // At most one entity can match at a position, since the four differ in their second
      // character.
      if (title.substr(i, e.text.size()) == e.text) found = &e;
    }
    if (!found) {
      ++i;
      continue;
    }
    out.append(title.substr(run, i - run));
    out += found->character;
    i += found->text.size();
    run = i;
  }
  out.append(title.substr(run));
  return out;
}

void appendTitleEncoded(std::u16string& out, std::u16string_view title) {
  appendMapped(out, title, titleEntityOf);
}

std::u16string encodeTitleEntities(std::u16string_view title) {
  return mapped(title, titleEntityOf);
}

// Returns the index of the first character that takes the running width past limit, or npos when
// everything fits. With limit 5, "ab" followed by double-width characters runs 1, 2, 4, 6, so the
// cut is at index 3. A limit below 1 cuts any non-empty text at 0.
std::size_t cutPosition(std::u16string_view text, int64_t limit) {
  const DoubleWidthSet& set = widths();
  int64_t total = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    total += set.width(text[i]);
    if (total > limit) return i;
  }
  return npos;
}

std::u16string gotTopic(std::u16string_view title, int64_t width, std::u16string_view suffix) {
  if (title.empty()) return {};
  std::u16string decodedStore;
  std::u16string_view decoded = title;
  // Without any "&" there is nothing to decode, so no copy is made.
  if (title.find(u'&') != npos) {
    decodedStore = decodeTitleEntities(title);
    decoded = decodedStore;
  }
  // The suffix length is taken off the limit in code units, not in display width: width 20 with
  // "..." leaves 17 for the title.
  return cutAndEncodeTitle(decoded, width - static_cast<int64_t>(suffix.size()), suffix);
}

std::u16string cutAndEncodeTitle(std::u16string_view decoded, int64_t limit,
                                 std::u16string_view suffix) {
  const std::size_t cut = cutPosition(decoded, limit);
  std::u16string out;
  // A title that fits, even exactly at the limit, gets no suffix.
  if (cut == npos) {
    // The 12 extra code units leave room for a few entities before a reallocation.
    out.reserve(decoded.size() + 12);
    appendTitleEncoded(out, decoded);
  } else {
    out.reserve(cut + suffix.size() + 12);
    appendTitleEncoded(out, decoded.substr(0, cut));
    appendTitleEncoded(out, suffix);
  }
  return out;
}

std::u16string gotSummary(std::u16string_view summary, int64_t width, std::u16string_view suffix) {
  // Unlike gotTopic, the summary is neither decoded nor encoded; an empty summary gives npos and
  // comes back empty.
  const std::size_t cut = cutPosition(summary, width - static_cast<int64_t>(suffix.size()));
  if (cut == npos) return std::u16string(summary);
  std::u16string out(summary.substr(0, cut));
  out.append(suffix);
  return out;
}

std::u16string wrapTitleLines(std::u16string_view decoded, int32_t lineWidth) {
  // Zero is rejected before the modulus below; negative widths pass.
  if (lineWidth == 0) throw ScriptError(err::DivisionByZero);
  std::u16string out;
  out.reserve(decoded.size() + decoded.size() / 8 + 8);
  const DoubleWidthSet& set = widths();
  int64_t total = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    total += set.width(decoded[i]);
    // A line ends only where the running width is an exact multiple of lineWidth. A double-width
    // character that steps over a multiple (9 to 11 with lineWidth 10) ends no line there.
    if (total % lineWidth != 0) continue;
    appendTitleEncoded(out, decoded.substr(lineStart, i + 1 - lineStart));
    // Lines are separated by "\r" alone.
    out += u'\r';
    lineStart = i + 1;
  }
  appendTitleEncoded(out, decoded.substr(lineStart));
  return out;
}

std::u16string gotTopicLines(std::u16string_view title, int32_t lineWidth) {
  if (title.empty()) return {};
  std::u16string decoded = decodeTitleEntities(title);
  // The test compares code units, not display width, with lineWidth. A short title comes back
  // decoded but not re-encoded, unlike a wrapped one.
  if (static_cast<int64_t>(decoded.size()) < lineWidth) return decoded;
  return wrapTitleLines(decoded, lineWidth);
}

std::u16string formatTime(Date date, std::u16string_view pattern) {
  const std::u16string year = rt::CStr(Variant(rt::Year(date)));
  const std::u16string month = twoDigits(rt::Month(date));
  const std::u16string day = twoDigits(rt::Day(date));
  const std::u16string hour = twoDigits(rt::Hour(date));
  const std::u16string minute = twoDigits(rt::Minute(date));
  // Only the year is left unpadded.
  const std::u16string second = twoDigits(rt::Second(date));
  // Digits never bring back a letter, so one pass equals the six replacements in turn.
  return mapped(pattern, [&](char16_t c) -> std::optional<std::u16string_view> {
    switch (c) {
      case u'y':
        return year;
      case u'm':
        return month;
      case u'd':
        return day;
      case u'h':
        return hour;
      case u't':
        return minute;
      case u's':
        return second;
      default:
        return std::nullopt;
    }
  });
}

std::u16string checkStr(std::u16string_view s) {
  return mapped(s, [](char16_t c) -> std::optional<std::u16string_view> {
    switch (c) {
      case u'"':
        return u"&quot;";
      case u'\'':
        return u"&#39;";
      case u'>':
        return u"&gt;";
      case u'<':
        return u"&lt;";
      case u'\r':
      case u'\n':
        // Line breaks are dropped, not replaced.
        return u"";
      default:
        return std::nullopt;
    }
  });
}

std::u16string checkcStr(std::u16string_view s) {
  return mapped(s, [](char16_t c) -> std::optional<std::u16string_view> {
    if (c == u'\'') return u"&#39;";
    return std::nullopt;
  });
}

std::u16string showStr(std::u16string_view s) {
  // Undoes only the apostrophe entity of checkcStr; the other entities of checkStr stay.
  return rt::Replace(s, u"&#39;", u"'");
}

std::u16string joinChar(std::u16string_view url) {
  if (url.empty()) return {};
  // "a.asp" gives "a.asp?", "a.asp?" stays, and "a.asp?x=1" gives "a.asp?x=1&".
  const std::size_t question = url.find(u'?');
  if (question == url.size() - 1) return std::u16string(url);
  if (question == npos || question == 0) return std::u16string(url) + u'?';
  if (url.find(u'&') == url.size() - 1) return std::u16string(url);
  return std::u16string(url) + u'&';
}

std::u16string replaceBadChar(std::u16string_view s) {
  return mapped(s, [](char16_t c) -> std::optional<std::u16string_view> {
    // Removes every ' * ? ( ) < and "."; ">" is kept.
    if (std::u16string_view(u"'*?()<.").find(c) != npos) return u"";
    return std::nullopt;
  });
}

std::u16string replaceLayout(std::u16string_view s) {
  // Few and short texts: the replacements run one after the other as written.
  std::u16string out = rt::Replace(s, u"&nbsp;", u"&amp;nbsp;");
  out = rt::Replace(out, u"&copy;", u"&amp;copy;");
  out = rt::Replace(out, u"&reg;", u"&amp;reg;");
  out = rt::Replace(out, u"&#8482;", u"&amp;#8482;");
  return rt::Replace(out, u"</textarea>", u"&lt;/textarea&gt;");
}

bool isValidEmail(std::u16string_view email) {
  const std::vector<std::u16string> pieces = rt::Split(email, u"@");
  // Only addresses with exactly one "@" go on.
  if (pieces.size() != 2) return false;
  for (const std::u16string& piece : pieces) {
    if (!isAddressPiece(piece)) return false;
  }
  const std::u16string& domain = pieces[1];
  const std::size_t dot = domain.rfind(u'.');
  if (dot == npos) return false;
  const std::size_t suffix = domain.size() - dot - 1;
  if (suffix != 2 && suffix != 3) return false;
  // Each piece already rejects a dot at either end; this also rejects a doubled dot inside.
  return email.find(u"..") == npos;
}

std::u16string nohtml(std::u16string_view html) {
  constexpr regex::Flags kFlags{.ignoreCase = true, .global = true};
  // Each tag becomes one space. A closing tag already matches this first pattern, so "a<b>c</b>"
  // is "a c " after it.
  const std::u16string once = regex::compile(u"(\\<.[^\\<]*\\>)", kFlags)->replace(html, u" ");
  return regex::compile(u"(\\<\\/[^\\<]*\\>)", kFlags)->replace(once, u" ");
}

}  // namespace vaxor::frame
