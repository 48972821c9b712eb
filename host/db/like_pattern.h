#pragma once
// LIKE as the legacy engines matched it: "%" any run, "_" any one character, "[abc]", "[a-z]" and
// "[^abc]" character sets, letters compared ignoring case (Latin, Greek, Cyrillic and full-width
// letters, not only ASCII). A "[" without its "]" is an ordinary character, so "[%]", "[_]" and
// "[[]" stand for the characters themselves.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaxor::db {

class LikePattern {
 public:
  explicit LikePattern(std::u16string_view pattern);
  bool matches(std::u16string_view text) const;

 private:
  enum class Kind : unsigned char { Literal, AnyOne, AnyRun, Set };
  struct Element {
    Kind kind;
    char16_t ch;       // Literal, folded
    unsigned set = 0;  // Set: index into sets_
  };
  struct CharSet {
    bool negated = false;
    std::vector<std::pair<char16_t, char16_t>> ranges;  // as written and folded
  };
  bool matchesOne(const Element& e, char16_t c) const;

  std::vector<Element> elements_;
  std::vector<CharSet> sets_;
};

// The character that `c` compares as when letter case is ignored.
char16_t foldCase(char16_t c);

// The same pattern as an anchored regular expression of the database server (UTF-8), matching
// exactly the texts the pattern matches: every letter is spelled with its other cases, so that
// the match does not depend on the server's locale.
std::string likePatternAsRegex(std::u16string_view pattern);

// The same pattern as the server's own LIKE pattern (UTF-8, "\\" its escape), when the server's
// LIKE means the same: no character sets, and no letter that has another case. Its match is a
// plain comparison of characters, much cheaper than a regular expression's.
std::optional<std::string> likePatternAsServerLike(std::u16string_view pattern);

}  // namespace vaxor::db
