// The legacy LIKE: wildcards, character sets and letter case beyond ASCII.

#include <gtest/gtest.h>

#include "host/db/like_pattern.h"
#include "host/encoding.h"

namespace vaxor::db {
namespace {

// Each case builds a fresh LikePattern and matches it against the whole text, so "abc" fails on
// "abcd". The cases show that % takes any run of characters, including none, and that _ takes
// exactly one character. A bracket holds a set, a range or a negated set, so "[%]", "[_]" and
// "[[]" stand for the literal character. A "[" with no closing bracket is literal. Letters match
// regardless of case beyond ASCII as well, in Latin, Greek, Cyrillic and full-width forms.
TEST(LikePattern, MatchesAsTheLegacyEnginesDid) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
  } cases[] = {
      {u"3[,]%", u"3,5", true},
      {u"3[,]%", u"33,5", false},
      {u"%[,]3", u"0,3", true},
      {u"%[,]3", u"0,13", false},
      {u"%3,%", u"0,3,6", true},
      {u"a_c", u"abc", true},
      {u"a_c", u"ac", false},
      {u"_", u"", false},
      {u"%", u"", true},
      {u"%%", u"x", true},
      {u"[a-c]x", u"Bx", true},
      {u"[^a-c]x", u"bx", false},
      {u"[^a-c]x", u"dx", true},
      {u"[xyz]", u"Y", true},
      {u"[]]", u"]", true},
      {u"a[b", u"a[b", true},
      {u"[%]%", u"%off", true},
      {u"[%]%", u"off", false},
      {u"[_]", u"a", false},
      {u"[[]x]", u"[x]", true},
      {u"abc", u"ABC", true},
      {u"ÄR%", u"ärger", true},
      {u"ω%", u"Ωmega", true},
      {u"%ПРИВЕТ", u"сказал привет", true},
      {u"ａｂ", u"ＡＢ", true},
      {u"足球%", u"足球比赛", true},
      {u"%a%b%c", u"xxaxbxxbyc", true},
      {u"%a%b%c", u"xxaxbxxbyd", false},
      {u"%aab", u"aaab", true},
      {u"abc", u"abcd", false},
  };
  // The streamed message gives the pattern and the text in UTF-8, so a failing row can be found
  // among the cases.
  for (const auto& c : cases) {
    EXPECT_EQ(LikePattern(c.pattern).matches(c.text), c.matches)
        << toUtf8(c.pattern) << " ~ " << toUtf8(c.text);
  }
}

}  // namespace
}  // namespace vaxor::db
