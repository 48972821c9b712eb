#include "host/regexp/dialect.h"

#include <cstdint>

#include "host/script_error.h"

namespace vaxor::regex {
namespace {

// Class bodies of the shorthand sets. The complement of \w leaves out U+017F and U+212A: with
// case folding on, those two would pull the letters s and k into a set meant to exclude them.
std::u16string_view shorthandSet(char16_t letter) {
  switch (letter) {
    case u'd':
      return u"0-9";
    case u'D':
      return u"\\x{0}-/:-\\x{ffff}";
    case u'w':
      return u"0-9A-Za-z_";
    case u'W':
      return u"\\x{0}-/:-@\\[-^`{-\\x{17e}\\x{180}-\\x{2129}\\x{212b}-\\x{ffff}";
    case u's':
      return u"\\t\\n\\x{b}\\f\\r ";
    case u'S':
      return u"\\x{0}-\\x{8}\\x{e}-\\x{1f}!-\\x{ffff}";
    default:
      return {};
  }
}

constexpr std::u16string_view kWordBoundary =
    u"(?:(?<=[0-9A-Za-z_])(?![0-9A-Za-z_])|(?<![0-9A-Za-z_])(?=[0-9A-Za-z_]))";
constexpr std::u16string_view kNotWordBoundary =
    u"(?:(?<=[0-9A-Za-z_])(?=[0-9A-Za-z_])|(?<![0-9A-Za-z_])(?![0-9A-Za-z_]))";
// ^ and $ under multiLine: next to a line feed or carriage return, or at an end of the text.
constexpr std::u16string_view kLineStart = u"(?<![^\\n\\r])";
constexpr std::u16string_view kLineEnd = u"(?![^\\n\\r])";

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool isOctal(char16_t c) {
  return c >= u'0' && c <= u'7';
}
bool isAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int hexValue(char16_t c) {
  if (isDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void appendCodeUnit(std::u16string& out, uint32_t unit) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u"\\x{";
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const uint32_t nibble = (unit >> shift) & 0xF;
    if (nibble != 0 || started || shift == 0) {
      out += kHex[nibble];
      started = true;
    }
  }
  out += u'}';
}

// Capturing groups as the legacy dialect counts them: every "(" outside a class that does not
// start a "(?" construct, plus PCRE2's named groups.
std::size_t countGroups(std::u16string_view p) {
  std::size_t groups = 0;
  bool inClass = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char16_t c = p[i];
    if (c == u'\\') {
      ++i;
    } else if (inClass) {
      inClass = c != u']';
    } else if (c == u'[') {
      inClass = true;
      if (i + 1 < p.size() && p[i + 1] == u'^') ++i;
    } else if (c == u'(') {
      const std::u16string_view rest = p.substr(i + 1);
      const bool named =
          (rest.starts_with(u"?<") && rest.size() > 2 && rest[2] != u'=' && rest[2] != u'!') ||
          rest.starts_with(u"?P<") || rest.starts_with(u"?'");
      if (!rest.starts_with(u'?') || named) ++groups;
    }
  }
  return groups;
}

class Translator {
 public:
  Translator(std::u16string_view pattern, bool multiLine)
      : p_(pattern), multiLine_(multiLine), groups_(countGroups(pattern)) {
    out_.reserve(pattern.size() + 16);
  }

  std::u16string run() {
    while (i_ < p_.size()) {
      const char16_t c = p_[i_];
      if (c == u'\\') {
        escapeOutsideClass();
      } else if (c == u'[') {
        characterClass();
      } else {
        // "(*" starts a PCRE2 verb, which could change how lines end; the legacy dialect
        // rejects it as a quantifier with nothing to repeat.
        if (c == u'(' && at(i_ + 1) == u'*') throwSyntaxError(p_);
        if (multiLine_ && c == u'^') {
          out_ += kLineStart;
        } else if (multiLine_ && c == u'$') {
          out_ += kLineEnd;
        } else {
          out_ += c;
        }
        ++i_;
      }
    }
    return std::move(out_);
  }

 private:
  char16_t at(std::size_t i) const { return i < p_.size() ? p_[i] : u'\0'; }

  // At a backslash outside a class.
  void escapeOutsideClass() {
    const char16_t c = at(i_ + 1);
    if (!shorthandSet(c).empty()) {
      // \D \S \W as negated classes: the same characters, and far cheaper to compile with
      // case folding than the complement ranges needed inside a class.
      const bool negated = c == u'D' || c == u'S' || c == u'W';
      out_ += negated ? u"[^" : u"[";
      out_ += shorthandSet(negated ? static_cast<char16_t>(c + (u'a' - u'A')) : c);
      out_ += u']';
      i_ += 2;
    } else if (c == u'b' || c == u'B') {
      out_ += c == u'b' ? kWordBoundary : kNotWordBoundary;
      i_ += 2;
    } else if (isDigit(c) && c != u'0') {
      backreferenceOrOctal();
    } else {
      commonEscape();
    }
  }

  // \n and \nm: group nm when the pattern has that many groups, else group n followed by the
  // digit m when it has n groups, else an octal escape (or the digit itself for 8 and 9).
  void backreferenceOrOctal() {
    const std::size_t first = p_[i_ + 1] - u'0';
    const char16_t next = at(i_ + 2);
    if (isDigit(next) && first * 10 + (next - u'0') <= groups_) {
      appendBackreference(first * 10 + (next - u'0'));
      i_ += 3;
    } else if (first <= groups_) {
      appendBackreference(first);
      i_ += 2;
    } else {
      ++i_;
      octalOrDigit();
    }
  }

  void appendBackreference(std::size_t group) {
    out_ += u"\\g{";
    if (group >= 10) out_ += static_cast<char16_t>(u'0' + group / 10);
    out_ += static_cast<char16_t>(u'0' + group % 10);
    out_ += u'}';
  }

  // At the first digit after a backslash: up to three octal digits worth at most 0377, or the
  // digit 8 or 9 as itself.
  void octalOrDigit() {
    const char16_t c = p_[i_];
    if (!isOctal(c)) {
      out_ += c;
      ++i_;
      return;
    }
    uint32_t value = 0;
    const std::size_t maxDigits = c <= u'3' ? 3 : 2;
    for (std::size_t n = 0; n < maxDigits && isOctal(at(i_)); ++n, ++i_) {
      value = value * 8 + (p_[i_] - u'0');
    }
    appendCodeUnit(out_, value);
  }

  // The escapes that mean the same inside and outside a class, starting at the backslash.
  void commonEscape() {
    const std::size_t letterAt = i_ + 1;
    if (letterAt >= p_.size()) {  // a trailing backslash: PCRE2 reports it
      out_ += u'\\';
      i_ = p_.size();
      return;
    }
    const char16_t c = p_[letterAt];
    i_ = letterAt + 1;
    switch (c) {
      case u'f':
      case u'n':
      case u'r':
      case u't':
        out_ += u'\\';
        out_ += c;
        return;
      case u'v':
        appendCodeUnit(out_, 0x0B);
        return;
      case u'0':
        i_ = letterAt;
        octalOrDigit();
        return;
      case u'c':
        if (isAsciiLetter(at(i_))) {
          appendCodeUnit(out_, p_[i_] % 32);
          ++i_;
        } else {  // not a control escape: a backslash and the letter c
          out_ += u"\\\\c";
        }
        return;
      case u'x':
      case u'u':
        hexEscape(c, c == u'x' ? 2 : 4);
        return;
      default:
        // Any other letter or digit stands for itself, as the legacy dialect reads unknown
        // escapes (PCRE2 would give \A, \h, \Q, \K ... meanings of its own).
        if (c < 0x80 && !isAsciiLetter(c) && !isDigit(c)) out_ += u'\\';
        out_ += c;
    }
  }

  // \xHH and \uHHHH; with too few hex digits, the letter itself.
  void hexEscape(char16_t letter, std::size_t digits) {
    uint32_t value = 0;
    for (std::size_t n = 0; n < digits; ++n) {
      const int h = hexValue(at(i_ + n));
      if (h < 0) {
        out_ += letter;
        return;
      }
      value = value * 16 + static_cast<uint32_t>(h);
    }
    i_ += digits;
    appendCodeUnit(out_, value);
  }

  // From "[" to the first unescaped "]" (so "[]" matches nothing and "[^]" anything). A "["
  // inside is literal, never a POSIX class; a hyphen next to a shorthand set is literal.
  void characterClass() {
    out_ += u'[';
    ++i_;
    if (at(i_) == u'^') {
      out_ += u'^';
      ++i_;
    }
    bool afterSet = false;
    std::size_t rangeHyphenAt = std::u16string::npos;  // a raw "-" just written
    while (i_ < p_.size() && p_[i_] != u']') {
      const char16_t c = p_[i_];
      const std::u16string_view set = c == u'\\' ? shorthandSet(at(i_ + 1)) : u"";
      if (!set.empty()) {
        if (rangeHyphenAt + 1 == out_.size()) out_.insert(rangeHyphenAt, 1, u'\\');
        out_ += set;
        i_ += 2;
        afterSet = true;
        rangeHyphenAt = std::u16string::npos;
        continue;
      }
      rangeHyphenAt = std::u16string::npos;
      if (c == u'-' && !afterSet) {
        out_ += u'-';
        rangeHyphenAt = out_.size() - 1;
        ++i_;
      } else if (c == u'-' || c == u'[') {
        out_ += u'\\';
        out_ += c;
        ++i_;
      } else if (c == u'\\') {
        escapeInsideClass();
      } else {
        out_ += c;
        ++i_;
      }
      afterSet = false;
    }
    if (i_ < p_.size()) {
      out_ += u']';
      ++i_;
    }
  }

  void escapeInsideClass() {
    const char16_t c = at(i_ + 1);
    if (c == u'b') {  // a backspace inside a class
      appendCodeUnit(out_, 0x08);
      i_ += 2;
    } else if (isDigit(c)) {
      ++i_;
      octalOrDigit();
    } else {
      commonEscape();
    }
  }

  std::u16string_view p_;
  bool multiLine_;
  std::size_t groups_;
  std::size_t i_ = 0;
  std::u16string out_;
};

}  // namespace

std::u16string translatePattern(std::u16string_view pattern, bool multiLine) {
  return Translator(pattern, multiLine).run();
}

void throwSyntaxError(std::u16string_view pattern) {
  throw ScriptError(err::RegexSyntax,
                    u"Syntax error in regular expression: " + std::u16string(pattern));
}

}  // namespace vaxor::regex
