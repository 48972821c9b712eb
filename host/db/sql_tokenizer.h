#pragma once
// Splits one legacy SQL statement into tokens for the dialect rewriter. The tokenizer knows the
// lexical forms of both legacy dialects (bracketed names, N'...' texts, @@IDENTITY) and refuses the
// forms that have no safe meaning here (#date# literals, host variables, placeholders).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::db {

enum class TokenKind : uint8_t {
  Word,      // keyword or plain identifier
  Quoted,    // identifier in [brackets], "double quotes" or `back quotes`
  String,    // 'text' or N'text'
  Number,    // 12, 1.5, 2E3
  Symbol,    // operators and punctuation: ( ) , . ; + - * / % = <> != < > <= >= || & | ^ ~
  Identity,  // @@IDENTITY
};

struct Token {
  TokenKind kind;
  std::u16string_view text;  // the token as written
  std::size_t pos;           // offset in the statement
  bool spaceBefore;          // blanks or a comment separate it from the previous token

  bool is(TokenKind k, std::u16string_view s) const;
  // A Word equal to `keyword` ignoring ASCII case.
  bool isWord(std::u16string_view keyword) const { return is(TokenKind::Word, keyword); }
  bool isSymbol(std::u16string_view s) const { return kind == TokenKind::Symbol && text == s; }
};

// The tokens of `sql`. Comments are dropped. ScriptError (err::DbError) naming the statement for
// an unterminated text or name and for the refused forms.
std::vector<Token> tokenizeSql(std::u16string_view sql);

// The value of a String token: quotes removed, doubled quotes undone.
std::u16string stringTokenValue(const Token& token);
// The name inside a Quoted token.
std::u16string_view quotedTokenName(const Token& token);

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace vaxor::db
