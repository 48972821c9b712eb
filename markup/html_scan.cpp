#include "markup/html_scan.h"

#include <optional>

namespace vaxor::html_scan {
namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// The two characters outside ASCII that Unicode case folding joins to an ASCII letter.
constexpr char16_t kLongS = u'\u017F';
constexpr char16_t kKelvin = u'\u212A';

bool isAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Whether `word` (letters in lower case) stands at `at`, letters compared ignoring case.
bool wordAt(std::u16string_view text, std::size_t at, std::u16string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char16_t w = word[i];
    if (isAsciiLetter(w) ? !sameLetterIgnoringCase(text[at + i], w) : text[at + i] != w) {
      return false;
    }
  }
  return true;
}

// The first position at or after a given one where a character (or a word that starts with a
// character that is not a letter) stands. The scans ask mostly forwards and often the same
// question again; the last answer and the point from which there is none are remembered, so
// that unterminated markup does not make the scans search the rest of the text again and again.
class NextOf {
 public:
  NextOf(std::u16string_view text, std::u16string_view word) : text_(text), word_(word) {}

  std::size_t at(std::size_t from) {
    if (from >= noneFrom_) return npos;
    if (from < asked_ || from > found_) {
      found_ = search(from);
      asked_ = from;
      if (found_ == npos) noneFrom_ = from;
    }
    return found_;
  }

 private:
  std::size_t search(std::size_t from) const {
    for (std::size_t p = text_.find(word_[0], from); p != npos; p = text_.find(word_[0], p + 1)) {
      if (wordAt(text_, p, word_)) return p;
    }
    return npos;
  }

  std::u16string_view text_;
  std::u16string_view word_;
  std::size_t asked_ = npos;
  std::size_t found_ = npos;
  std::size_t noneFrom_ = npos;
};

// The last start of `word` lying wholly within [from, to), or npos.
std::size_t lastWordWithin(std::u16string_view text, std::size_t from, std::size_t to,
                           std::u16string_view word) {
  if (to < from || to - from < word.size()) return npos;
  for (std::size_t k = to - word.size() + 1; k-- > from;) {
    if (text[k] == word[0] && wordAt(text, k, word)) return k;
  }
  return npos;
}

// One replacement: [begin, end) is replaced; the next match is looked for from `resume`.
struct Found {
  std::size_t begin;
  std::size_t end;
  std::size_t resume;
};

class Scanner {
 public:
  Scanner(std::u16string_view text, Scan scan, std::u16string_view name)
      : text_(text),
        scan_(scan),
        name_(name),
        closing_(u"</" + std::u16string(name) + u">"),
        gt_(text, u">"),
        lf_(text, u"\n"),
        quote_(text, u"\""),
        closingTag_(text, closing_) {}

  std::optional<Found> next(std::size_t from) {
    switch (scan_) {
      case Scan::Comment:
        return nextComment(from);
      case Scan::Element:
        return nextElement(from);
      case Scan::ShortTag:
        return nextShortTag(from);
      case Scan::ClassAttribute:
        return nextClassAttribute(from);
      case Scan::StyleAttribute:
        return nextStyleAttribute(from);
      case Scan::LettersBeforeGt:
        return nextRunBeforeGt(from, isLetterIgnoringCase);
      case Scan::DigitsBeforeGt:
        return nextRunBeforeGt(from, isDigit);
      default:
        return nextTag(from);
    }
  }

 private:
  // ---- Tags: a head, then everything up to the first ">" after it.

  std::optional<Found> nextTag(std::size_t from) {
    for (std::size_t open = text_.find(u'<', from); open != npos;
         open = text_.find(u'<', open + 1)) {
      const std::size_t head = headEnd(open + 1);
      if (head == npos) continue;
      // No head holds a ">": with none after this head there is none after any later one.
      const std::size_t close = gt_.at(head);
      if (close == npos) return std::nullopt;
      return Found{open, close + 1, close + 1};
    }
    return std::nullopt;
  }

  // Where the head that follows "<" at `p` ends, or npos when none stands there.
  std::size_t headEnd(std::size_t p) const {
    switch (scan_) {
      case Scan::Tag:
        return withOptionalLead(p, u'/', [this](std::size_t q) { return afterName(q); });
      case Scan::OpeningTag:
        return afterName(p);
      case Scan::ClosingTag:
        return charAt(p) == u'/' ? afterName(p + 1) : npos;
      case Scan::XmlTag:
        return withOptionalLead(p, u'\\', [this](std::size_t q) { return afterName(q); });
      case Scan::AnyTag:
        return withOptionalLead(p, u'/', [this](std::size_t q) {
          return isLetterIgnoringCase(charAt(q)) ? q + 1 : npos;
        });
      case Scan::AnyTagOrQuery:
        return withOptionalLead(p, u'/', [this](std::size_t q) {
          const char16_t c = charAt(q);
          return isLetterIgnoringCase(c) || c == u'?' ? q + 1 : npos;
        });
      case Scan::NamespaceTag:
        return withOptionalLead(p, u'/', [this](std::size_t q) {
          std::size_t end = q;
          while (isLetterIgnoringCase(charAt(end))) ++end;
          return end > q && charAt(end) == u':' ? end + 1 : npos;
        });
      default:
        return npos;
    }
  }

  // An optional lead character is taken when the rest then matches, else left out.
  template <class Rest>
  std::size_t withOptionalLead(std::size_t p, char16_t lead, Rest&& rest) const {
    if (charAt(p) == lead) {
      const std::size_t end = rest(p + 1);
      if (end != npos) return end;
    }
    return rest(p);
  }

  std::size_t afterName(std::size_t p) const {
    return wordAt(text_, p, name_) ? p + name_.size() : npos;
  }

  // The character at `p`, or U+0000 past the end (no head looks for U+0000).
  char16_t charAt(std::size_t p) const { return p < text_.size() ? text_[p] : u'\0'; }

  // ---- <!--[^>]*-->: the comment ends at the first ">" after its opening.

  std::optional<Found> nextComment(std::size_t from) {
    for (std::size_t open = text_.find(u'<', from); open != npos;
         open = text_.find(u'<', open + 1)) {
      if (text_.substr(open + 1, 3) != u"!--") continue;
      const std::size_t close = gt_.at(open + 4);
      if (close == npos) return std::nullopt;
      if (close >= open + 6 && text_[close - 1] == u'-' && text_[close - 2] == u'-') {
        return Found{open, close + 1, close + 1};
      }
    }
    return std::nullopt;
  }

  // ---- <NAME.*?>(.|\n)*?</NAME>: the opening tag ends at its first ">" unless a line feed
  // comes first; the element at the first closing tag after it.

  std::optional<Found> nextElement(std::size_t from) {
    for (std::size_t open = text_.find(u'<', from); open != npos;
         open = text_.find(u'<', open + 1)) {
      const std::size_t head = afterName(open + 1);
      if (head == npos) continue;
      const std::size_t close = gt_.at(head);
      if (close == npos) return std::nullopt;
      if (lf_.at(head) < close) continue;
      // Later openings close later, so none of them finds a closing tag either.
      const std::size_t closing = closingTag_.at(close + 1);
      if (closing == npos) return std::nullopt;
      const std::size_t end = closing + closing_.size();
      return Found{open, end, end};
    }
    return std::nullopt;
  }

  // ---- <.*?>: up to the first ">" unless a line feed comes first.

  std::optional<Found> nextShortTag(std::size_t from) {
    for (std::size_t open = text_.find(u'<', from); open != npos;) {
      const std::size_t close = gt_.at(open + 1);
      if (close == npos) return std::nullopt;
      const std::size_t lineEnd = lf_.at(open + 1);
      if (lineEnd > close) return Found{open, close + 1, close + 1};
      // Every "<" before that line feed meets it before a ">" as well.
      open = text_.find(u'<', lineEnd + 1);
    }
    return std::nullopt;
  }

  // ---- The attribute patterns. A match starts at a "<" and, through the greedy first group,
  // takes the last attribute of that kind before the first ">" after it. When a "<" finds
  // none, neither does any "<" before that ">", whose candidates are a subset of its own.

  std::optional<Found> nextClassAttribute(std::size_t from) {
    static constexpr std::u16string_view kAttribute = u" class=";
    for (std::size_t open = text_.find(u'<', from); open != npos;) {
      const std::size_t close = gt_.at(open + 1);
      if (close == npos) return std::nullopt;
      const std::size_t attribute = lastWordWithin(text_, open + 2, close, kAttribute);
      if (attribute != npos) {
        std::size_t valueEnd = attribute + kAttribute.size();
        while (valueEnd < close && text_[valueEnd] != u' ' && text_[valueEnd] != u'|' &&
               text_[valueEnd] != u'^') {
          ++valueEnd;
        }
        return Found{attribute, valueEnd, close + 1};
      }
      open = text_.find(u'<', close + 1);
    }
    return std::nullopt;
  }

  // The quoted value may run past the tag's first ">"; the match then ends at the first ">"
  // after the value. When the last attribute finds no closing quote or no ">" after it, the one
  // before it does: its value ends at the latest at the quote of the last attribute's name.
  std::optional<Found> nextStyleAttribute(std::size_t from) {
    static constexpr std::u16string_view kAttribute = u" style=\"";
    for (std::size_t open = text_.find(u'<', from); open != npos;) {
      const std::size_t close = gt_.at(open + 1);
      if (close == npos) return std::nullopt;
      const std::size_t last = lastWordWithin(text_, open + 2, close, kAttribute);
      if (last != npos) {
        const std::size_t quote = quote_.at(last + kAttribute.size());
        if (quote != npos) {
          const std::size_t end = gt_.at(quote + 1);
          if (end != npos) return Found{last, quote + 1, end + 1};
        }
        const std::size_t before = lastWordWithin(text_, open + 2, last, kAttribute);
        if (before != npos) {
          const std::size_t beforeQuote = text_.find(u'"', before + kAttribute.size());
          return Found{before, beforeQuote + 1, close + 1};
        }
      }
      open = text_.find(u'<', close + 1);
    }
    return std::nullopt;
  }

  // ---- [set]*>: every ">" with the run of the set's characters before it, not reaching back
  // into the previous match.

  template <class InSet>
  std::optional<Found> nextRunBeforeGt(std::size_t from, InSet&& inSet) const {
    const std::size_t close = text_.find(u'>', from);
    if (close == npos) return std::nullopt;
    std::size_t begin = close;
    while (begin > from && inSet(text_[begin - 1])) --begin;
    return Found{begin, close + 1, close + 1};
  }

  std::u16string_view text_;
  Scan scan_;
  std::u16string_view name_;
  std::u16string closing_;
  NextOf gt_;
  NextOf lf_;
  NextOf quote_;
  NextOf closingTag_;
};

}  // namespace

bool sameLetterIgnoringCase(char16_t c, char16_t lower) {
  if (c == lower || c == lower - (u'a' - u'A')) return true;
  return (lower == u's' && c == kLongS) || (lower == u'k' && c == kKelvin);
}

bool isLetterIgnoringCase(char16_t c) {
  return isAsciiLetter(c) || c == kLongS || c == kKelvin;
}

bool appendScanned(std::u16string& out, std::u16string_view text, Scan scan,
                   std::u16string_view name, std::u16string_view with) {
  Scanner scanner(text, scan, name);
  std::size_t copied = 0;
  std::size_t from = 0;
  bool found = false;
  while (const std::optional<Found> match = scanner.next(from)) {
    out.append(text.substr(copied, match->begin - copied));
    out.append(with);
    copied = match->end;
    from = match->resume;
    found = true;
  }
  if (found) out.append(text.substr(copied));
  return found;
}

}  // namespace vaxor::html_scan
