/*
 * Implements LIKE matching in three ways over one case folding. LikePattern compiles a pattern
 * once into elements and character sets, then matches texts in process. likePatternAsRegex and
 * likePatternAsServerLike translate the same pattern for the database server. foldCase maps
 * upper-case letters to lower case, and foldingCharacters lists every character it changes, so the
 * translations can spell out each letter's other cases.
 */
#include "host/db/like_pattern.h"

#include <algorithm>

#include "host/encoding.h"

namespace vaxor::db {

char16_t foldCase(char16_t c) {
  // Only the upper-case letters of the ranges below move, by fixed offsets. Everything else,
  // lower-case letters included, comes back unchanged.
  auto shift = [c](int by) { return static_cast<char16_t>(c + by); };
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? shift(32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return shift(32);  // Latin-1
  if (c >= 0x100 && c <= 0x17F) {                             // Latin Extended-A
    if (c == 0x178) return 0xFF;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // In this block capitals and small letters alternate, capital first. Parity flips from 0x138
    // up to 0x149, and the listed exceptions fold to themselves. For example, 0x100 folds to
    // 0x101, and 0x139 folds to 0x13A.
    const bool evenIsUpper = (c < 0x138) || (c >= 0x14A && c < 0x178);
    const bool upper = evenIsUpper ? (c % 2 == 0) : (c % 2 == 1);
    return upper ? shift(1) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return shift(32);  // Greek
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return shift(37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return shift(63);
  if (c >= 0x410 && c <= 0x42F) return shift(32);  // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return shift(80);
  if (c >= 0xFF21 && c <= 0xFF3A) return shift(32);  // full-width Latin
  return c;
}

namespace {

// Every character that folds to another one: the upper-case letters, few enough to look through
// for each set of a pattern.
const std::vector<char16_t>& foldingCharacters() {
  // Built once by testing all 65536 code units. It keeps only those that foldCase changes.
  static const std::vector<char16_t> found = [] {
    std::vector<char16_t> chars;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
      if (foldCase(static_cast<char16_t>(c)) != c) chars.push_back(static_cast<char16_t>(c));
    }
    return chars;
  }();
  return found;
}

void appendRegexChar(std::u16string& out, char16_t c) {
  // Regex metacharacters, and the dash used inside sets, get a backslash in front.
  static constexpr std::u16string_view kSpecial = u"\\.^$*+?()[]{}|-";
  if (kSpecial.find(c) != std::u16string_view::npos) out += u'\\';
  out += c;
}

// A set member: the characters themselves and those that fold into them.
void appendRegexRange(std::u16string& out, char16_t lo, char16_t hi) {
  appendRegexChar(out, lo);
  if (hi != lo) {
    out += u'-';
    appendRegexChar(out, hi);
  }
  // Besides the range as written, this adds every folding character whose folded form lies in the
  // range or the folded range, and then the folded range itself. So the set member A-C becomes
  // A-Ca-c, and a alone becomes aA.
  const char16_t flo = foldCase(lo), fhi = foldCase(hi);
  for (char16_t c : foldingCharacters()) {
    const char16_t f = foldCase(c);
    const bool written = (c >= lo && c <= hi) || (c >= flo && c <= fhi);
    if (!written && ((f >= lo && f <= hi) || (f >= flo && f <= fhi))) appendRegexChar(out, c);
  }
  if (flo != lo || fhi != hi) {
    appendRegexChar(out, flo);
    if (fhi != flo) {
      out += u'-';
      appendRegexChar(out, fhi);
    }
  }
}

}  // namespace

// Parses sets exactly as the LikePattern constructor does, so both agree on where a set ends. The
// regex is built in UTF-16 and converted to UTF-8 at the end.
std::string likePatternAsRegex(std::u16string_view p) {
  std::u16string out = u"^";
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char16_t c = p[i];
    if (c == u'%') {
      // A run of percent signs becomes a single .*.
      if (!out.ends_with(u".*")) out += u".*";
      continue;
    }
    if (c == u'_') {
      out += u'.';
      continue;
    }
    if (c == u'[') {
      std::size_t k = i + 1;
      bool negated = false;
      if (k < p.size() && p[k] == u'^') {
        negated = true;
        ++k;
      }
      const std::size_t first = k;
      // A ] right after [ or [^ is a member. When no closing ] follows, the [ falls through and is
      // matched as an ordinary character.
      std::size_t close = p.find(u']', k < p.size() && p[k] == u']' ? k + 1 : k);
      if (close != std::u16string_view::npos) {
        out += negated ? u"[^" : u"[";
        for (k = first; k < close; ++k) {
          char16_t lo = p[k], hi = p[k];
          // A dash makes a range only when a character follows it inside the set, so [a-] holds a
          // and the dash itself.
          if (k + 2 < close && p[k + 1] == u'-') {
            hi = p[k + 2];
            k += 2;
          }
          appendRegexRange(out, lo, hi);
        }
        out += u']';
        i = close;
        continue;
      }
    }
    const char16_t folded = foldCase(c);
    // A character is cased when it folds to another character or another character folds to it.
    // Only cased characters need a bracketed set such as [aA]; the rest are escaped as they stand.
    bool cased = folded != c;
    for (char16_t other : foldingCharacters()) cased = cased || foldCase(other) == c;
    if (!cased) {
      appendRegexChar(out, c);
      continue;
    }
    out += u'[';
    appendRegexRange(out, c, c);
    out += u']';
  }
  out += u'$';
  // Leading and trailing .* are dropped, which leaves the regex unanchored on that side: %abc%
  // becomes abc.
  if (out.ends_with(u".*$")) out.resize(out.size() - 3);
  if (out.starts_with(u"^.*")) out.erase(0, 3);
  return toUtf8(out);
}

// Gives nullopt for any set and any cased character. Percent and underscore pass through as the
// server's wildcards, and a backslash is doubled so the server reads it literally and not as its
// escape.
std::optional<std::string> likePatternAsServerLike(std::u16string_view pattern) {
  std::u16string out;
  for (char16_t c : pattern) {
    if (c == u'[') return std::nullopt;
    if (c != u'%' && c != u'_') {
      bool cased = foldCase(c) != c;
      for (char16_t other : foldingCharacters()) cased = cased || foldCase(other) == c;
      if (cased) return std::nullopt;
    }
    if (c == u'\\') out += u'\\';
    out += c;
  }
  return toUtf8(out);
}

// Runs of percent signs collapse into one AnyRun. Each literal is stored already folded, so
// matching folds only the text.
LikePattern::LikePattern(std::u16string_view p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char16_t c = p[i];
    if (c == u'%') {
      if (elements_.empty() || elements_.back().kind != Kind::AnyRun) {
        elements_.push_back({Kind::AnyRun, 0});
      }
      continue;
    }
    if (c == u'_') {
      elements_.push_back({Kind::AnyOne, 0});
      continue;
    }
    if (c == u'[') {
      std::size_t k = i + 1;
      CharSet set;
      if (k < p.size() && p[k] == u'^') {
        set.negated = true;
        ++k;
      }
      const std::size_t first = k;
      // A "]" right at the start is a member, not the end.
      std::size_t close = p.find(u']', k < p.size() && p[k] == u']' ? k + 1 : k);
      if (close != std::u16string_view::npos) {
        for (k = first; k < close; ++k) {
          char16_t lo = p[k], hi = p[k];
          if (k + 2 < close && p[k + 1] == u'-') {
            hi = p[k + 2];
            k += 2;
          }
          set.ranges.emplace_back(lo, hi);
          // Each range is stored both as written and folded, so [A-C] also admits a-c.
          set.ranges.emplace_back(foldCase(lo), foldCase(hi));
        }
        elements_.push_back({Kind::Set, 0, static_cast<unsigned>(sets_.size())});
        sets_.push_back(std::move(set));
        i = close;
        continue;
      }
    }
    // A [ without its ] also ends up here as a literal.
    elements_.push_back({Kind::Literal, foldCase(c)});
  }
}

bool LikePattern::matchesOne(const Element& e, char16_t c) const {
  switch (e.kind) {
    case Kind::Literal:
      return foldCase(c) == e.ch;
    case Kind::AnyOne:
      return true;
    case Kind::Set: {
      const CharSet& set = sets_[e.set];
      const char16_t folded = foldCase(c);
      // A character is in the set when it, or its folding, lies in any range. A negated set
      // inverts the answer.
      const bool in = std::any_of(set.ranges.begin(), set.ranges.end(), [&](const auto& r) {
        return (c >= r.first && c <= r.second) || (folded >= r.first && folded <= r.second);
      });
      return in != set.negated;
    }
    case Kind::AnyRun:
      break;
  }
  return false;
}

// Greedy matching that backs up to the last "%" on a mismatch: every element but "%" takes
// exactly one character, so the last "%" is the only choice worth revisiting.
bool LikePattern::matches(std::u16string_view text) const {
  const std::size_t m = elements_.size();
  std::size_t p = 0, s = 0;
  // runAt equal to m means no % has been seen yet. Otherwise runAt and runFrom mark the last % and
  // where its run began.
  std::size_t runAt = m, runFrom = 0;
  while (s < text.size()) {
    if (p < m && elements_[p].kind == Kind::AnyRun) {
      runAt = p++;
      runFrom = s;
    } else if (p < m && matchesOne(elements_[p], text[s])) {
      ++p;
      ++s;
    } else if (runAt != m) {
      // On a mismatch after a %, that % absorbs one more character and matching resumes just after
      // it. With %ab against aab, the first try fails at the second a; the % then takes one a, and
      // ab matches.
      p = runAt + 1;
      s = ++runFrom;
    } else {
      return false;
    }
  }
  while (p < m && elements_[p].kind == Kind::AnyRun) ++p;
  return p == m;
}

}  // namespace vaxor::db
