/*
 * Scans one UTF-16 statement in a single pass: run skips blanks and comments, records whether they
 * came before each token, and next classifies a token by its first character. Tokens are views
 * into the input, so the text must outlive them. Any refused or malformed form stops the whole
 * scan through throwSqlError, which names the full statement. stringTokenValue and quotedTokenName
 * undo the quoting of single tokens afterwards.
 */
#include "host/db/sql_tokenizer.h"

#include "host/db/sql_error.h"

namespace vaxor::db {

namespace {

bool isWordStart(char16_t c) {
  // Any code unit from 0x80 up starts a word, so non-ASCII names are accepted as they stand.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
bool isWordChar(char16_t c) {
  // '$' may continue a word but not start one; a leading '$' is refused as a placeholder.
  return isWordStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}
bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' ||
         c == 0x3000;  // the ideographic space that Chinese input methods type
}

class Tokenizer {
 public:
  explicit Tokenizer(std::u16string_view sql) : sql_(sql) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    out.reserve(sql_.size() / 4 + 4);
    // A token at offset 0 has spaceBefore false; leading blanks or a comment set it true.
    bool space = false;
    while (i_ < sql_.size()) {
      char16_t c = sql_[i_];
      if (isBlank(c)) {
        ++i_;
        space = true;
      } else if (c == u'-' && peek(1) == u'-') {
        while (i_ < sql_.size() && sql_[i_] != u'\n') ++i_;
        space = true;
      } else if (c == u'/' && peek(1) == u'*') {
        std::size_t end = sql_.find(u"*/", i_ + 2);
        if (end == std::u16string_view::npos) fail(u"unterminated comment");
        i_ = end + 2;
        space = true;
      } else {
        out.push_back(next(space));
        space = false;
      }
    }
    return out;
  }

 private:
  char16_t peek(std::size_t ahead) const {
    return i_ + ahead < sql_.size() ? sql_[i_ + ahead] : u'\0';
  }

  [[noreturn]] void fail(std::u16string_view why) const { throwSqlError(why, sql_); }

  Token make(TokenKind kind, std::size_t start, bool space) const {
    return Token{kind, sql_.substr(start, i_ - start), start, space};
  }

  Token next(bool space) {
    const std::size_t start = i_;
    const char16_t c = sql_[i_];
    // Checked before words, so N'x' becomes one String token rather than the Word N followed by a
    // text.
    if ((c == u'N' || c == u'n') && peek(1) == u'\'') {
      ++i_;
      skipQuoted(u'\'', u"unterminated text literal");
      return make(TokenKind::String, start, space);
    }
    if (isWordStart(c)) {
      while (i_ < sql_.size() && isWordChar(sql_[i_])) ++i_;
      return make(TokenKind::Word, start, space);
    }
    // ".5" is a number, while a dot before a non-digit is a Symbol, as in "A.OnTop".
    if (isDigit(c) || (c == u'.' && isDigit(peek(1)))) {
      scanNumber();
      return make(TokenKind::Number, start, space);
    }
    switch (c) {
      case u'\'':
        skipQuoted(u'\'', u"unterminated text literal");
        return make(TokenKind::String, start, space);
      case u'"':
        skipQuoted(u'"', u"unterminated quoted name");
        return make(TokenKind::Quoted, start, space);
      case u'`':
        skipQuoted(u'`', u"unterminated quoted name");
        return make(TokenKind::Quoted, start, space);
      case u'[':
        skipQuoted(u']', u"unterminated bracketed name");
        return make(TokenKind::Quoted, start, space);
      case u'@':
        // Only @@IDENTITY, in any ASCII case, is accepted; every other @@name and every @name
        // falls through to the refusal, which never returns.
        if (peek(1) == u'@') {
          i_ += 2;
          while (i_ < sql_.size() && isWordChar(sql_[i_])) ++i_;
          if (equalsIgnoringAsciiCase(sql_.substr(start, i_ - start), u"@@IDENTITY")) {
            return make(TokenKind::Identity, start, space);
          }
        }
        fail(u"variables (@name) are not supported");
      case u'#':
        fail(
            u"date literals between # are not supported; write the date as text "
            u"'YYYY-MM-DD HH:MM:SS'");
      case u'?':
      case u':':
      case u'$':
        fail(u"statement placeholders are not supported");
      default:
        break;
    }
    // Two-character operators are tried first, so "<=" is one token and not "<" followed by "=".
    static constexpr std::u16string_view kPairs[] = {u"<>", u"<=", u">=", u"!=",
                                                     u"||", u"==", u"<<", u">>"};
    for (auto pair : kPairs) {
      if (sql_.substr(i_, 2) == pair) {
        i_ += 2;
        return make(TokenKind::Symbol, start, space);
      }
    }
    if (std::u16string_view(u"(),.;+-*/%=<>&|^~").find(c) != std::u16string_view::npos) {
      ++i_;
      return make(TokenKind::Symbol, start, space);
    }
    // A lone '!', a brace and every other unlisted character end the scan.
    fail(u"unexpected character '" + std::u16string(1, c) + u"'");
  }

  // Past the closing quote; a doubled closing quote stands for one character of the content.
  void skipQuoted(char16_t close, std::u16string_view unterminated) {
    // Steps over the opening quote; for N'...' the N was passed before the call.
    ++i_;
    while (true) {
      std::size_t end = sql_.find(close, i_);
      if (end == std::u16string_view::npos) fail(unterminated);
      i_ = end + 1;
      // A doubled closing character continues the token, so 'it''s' and [a]]b] are each one token.
      if (i_ < sql_.size() && sql_[i_] == close) {
        ++i_;
        continue;
      }
      return;
    }
  }

  void scanNumber() {
    while (i_ < sql_.size() && isDigit(sql_[i_])) ++i_;
    if (i_ < sql_.size() && sql_[i_] == u'.') {
      ++i_;
      while (i_ < sql_.size() && isDigit(sql_[i_])) ++i_;
    }
    // The exponent is consumed only when digits follow: "2E3" is one number, while "2E" is stopped
    // by the check below.
    if (i_ < sql_.size() && (sql_[i_] == u'e' || sql_[i_] == u'E')) {
      std::size_t k = i_ + 1;
      if (k < sql_.size() && (sql_[k] == u'+' || sql_[k] == u'-')) ++k;
      if (k < sql_.size() && isDigit(sql_[k])) {
        i_ = k;
        while (i_ < sql_.size() && isDigit(sql_[i_])) ++i_;
      }
    }
    // A number glued to a letter, such as "12abc" or "2E", is refused rather than split into two
    // tokens.
    if (i_ < sql_.size() && isWordStart(sql_[i_])) fail(u"malformed number");
  }

  std::u16string_view sql_;
  std::size_t i_ = 0;
};

}  // namespace

bool Token::is(TokenKind k, std::u16string_view s) const {
  return kind == k && equalsIgnoringAsciiCase(text, s);
}

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only A-Z are folded to lower case; all other code units must match exactly.
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::vector<Token> tokenizeSql(std::u16string_view sql) {
  return Tokenizer(sql).run();
}

std::u16string stringTokenValue(const Token& token) {
  std::u16string_view body = token.text;
  // Any first character other than an apostrophe is the N of N'...'; then both outer quotes are
  // cut, so N'it''s' gives it's.
  if (!body.empty() && body.front() != u'\'') body.remove_prefix(1);  // N'...'
  body = body.substr(1, body.size() - 2);
  std::u16string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    out.push_back(body[i]);
    if (body[i] == u'\'' && i + 1 < body.size() && body[i + 1] == u'\'') ++i;
  }
  return out;
}

// Doubled quotes are not undone here: [a]]b] gives a]]b.
std::u16string_view quotedTokenName(const Token& token) {
  return token.text.substr(1, token.text.size() - 2);
}

}  // namespace vaxor::db
