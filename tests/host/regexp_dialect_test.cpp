// The pattern dialect: what the legacy engine matched, including where PCRE2 on its own would
// differ (line ends, ASCII shorthands under Unicode case folding, escapes, empty classes).

#include <gtest/gtest.h>

#include <optional>

#include "host/regexp/regexp.h"
#include "host/script_error.h"

namespace vaxor::regex {
namespace {

// Each constant sets at most one option, and every other flag keeps its default.
constexpr Flags kPlain{};
constexpr Flags kIgnoreCase{.ignoreCase = true};
constexpr Flags kMultiLine{.multiLine = true};

struct FirstMatch {
  std::size_t index;
  std::u16string value;
  bool operator==(const FirstMatch&) const = default;
};

// Compiles with the flags and keeps only the first match; nullopt means no match at all.
std::optional<FirstMatch> firstMatch(std::u16string_view pattern, Flags flags,
                                     std::u16string_view subject) {
  const auto matches = compile(pattern, flags)->execute(subject);
  if (matches.empty()) return std::nullopt;
  return FirstMatch{matches[0].firstIndex, matches[0].value};
}

struct Case {
  const char* what;
  std::u16string pattern;
  Flags flags;
  std::u16string subject;
  std::optional<FirstMatch> expected;
};

// Lets gtest name a failing parameter by its description instead of dumping the whole struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class Dialect : public testing::TestWithParam<Case> {};

// Runs once for each Case of every suite below and compares presence first, then index and matched
// text.
TEST_P(Dialect, FindsTheSameFirstMatchAsTheLegacyEngine) {
  const Case& c = GetParam();
  const auto actual = firstMatch(c.pattern, c.flags, c.subject);
  ASSERT_EQ(actual.has_value(), c.expected.has_value());
  if (actual) {
    EXPECT_EQ(actual->index, c.expected->index);
    EXPECT_EQ(actual->value, c.expected->value);
  }
}

using namespace std::string_literals;

// Only a line feed stops ".". Without multiLine, "$" matches only at the very end and "^" only at
// the very start. With multiLine, a lone CR also starts a line, and "$" matches before a CR.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, Dialect,
    testing::Values(
        Case{"dot matches a carriage return", u"a.c", kPlain, u"a\rc", FirstMatch{0, u"a\rc"}},
        Case{"dot does not match a line feed", u"a.c", kPlain, u"a\nc", std::nullopt},
        Case{"dollar only at the very end", u"a$", kPlain, u"a\n", std::nullopt},
        Case{"dollar at the end", u"a$", kPlain, u"ba", FirstMatch{1, u"a"}},
        Case{"caret only at the start", u"^b", kPlain, u"a\nb", std::nullopt},
        Case{"multiline caret after a line feed", u"^b", kMultiLine, u"a\nb", FirstMatch{2, u"b"}},
        Case{"multiline caret after a carriage return", u"^b", kMultiLine, u"a\rb",
             FirstMatch{2, u"b"}},
        Case{"multiline dollar before CRLF", u"a$", kMultiLine, u"a\r\nb", FirstMatch{0, u"a"}},
        Case{"multiline dollar at the end", u"b$", kMultiLine, u"a\nb", FirstMatch{2, u"b"}},
        Case{"negated class spans lines", u"<[^>]*>", kPlain, u"x<a\r\nb>",
             FirstMatch{1, u"<a\r\nb>"}}));

// \s covers only ASCII white space such as tab and vertical tab, so U+00A0 and U+3000 are skipped
// and the tab at index 3 matches. \d, \w and \W stay ASCII even when ignoring case; that means \W
// does not match s or k, whose Unicode case-folding sets reach beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    Shorthands, Dialect,
    testing::Values(
        Case{"\\s is ASCII white space", u"\\s", kPlain, u"a\u00a0\u3000\tb", FirstMatch{3, u"\t"}},
        Case{"\\s includes vertical tab", u"\\s", kPlain, u"a\x0b", FirstMatch{1, u"\x0b"}},
        Case{"\\S matches the ideographic space", u"\\S+", kPlain, u" \u3000x",
             FirstMatch{1, u"\u3000x"}},
        Case{"\\d stays ASCII under ignore case", u"\\d+", kIgnoreCase, u"\u0663\uff1112",
             FirstMatch{2, u"12"}},
        Case{"\\w stays ASCII under ignore case", u"\\w+", kIgnoreCase, u"\u4e2d\u00e9ab_1",
             FirstMatch{2, u"ab_1"}},
        Case{"\\W does not match letters under ignore case", u"\\W", kIgnoreCase, u"sSkK\u4e2d",
             FirstMatch{4, u"\u4e2d"}},
        Case{"[\\W] does not match letters under ignore case", u"[\\W]", kIgnoreCase, u"sk!",
             FirstMatch{2, u"!"}},
        Case{"\\b next to a CJK character", u"\\bab", kIgnoreCase, u"\u4e2dab",
             FirstMatch{1, u"ab"}},
        Case{"\\B inside a word", u"b\\B", kPlain, u"b bc", FirstMatch{2, u"b"}},
        Case{"hyphen after a set is literal", u"[\\d-z]+", kPlain, u"a5-z", FirstMatch{1, u"5-z"}},
        Case{"hyphen before a set is literal", u"[a-\\d]+", kPlain, u"xa-5", FirstMatch{1, u"a-5"}},
        Case{"[\\b] is a backspace", u"[\\b]", kPlain, u"b\b", FirstMatch{1, u"\b"}}));

// An escaped letter with no meaning stands for itself, even letters that PCRE2 gives special
// meanings.
INSTANTIATE_TEST_SUITE_P(
    Escapes, Dialect,
    testing::Values(
        Case{"unknown letters stand for themselves", u"\\e\\a\\Q\\A\\h\\K", kPlain, u"xeaQAhK",
             FirstMatch{1, u"eaQAhK"}},
        Case{"\\v is a vertical tab", u"\\v", kPlain, u"\n\x0b", FirstMatch{1, u"\x0b"}},
        Case{"\\x and \\u", u"\\x41\\u4E2d", kPlain, u"A\u4e2d", FirstMatch{0, u"A\u4e2d"}},
        Case{"\\x without two hex digits", u"\\xZ", kPlain, u"xZ", FirstMatch{0, u"xZ"}},
        Case{"\\u without four hex digits", u"\\u12", kPlain, u"u12", FirstMatch{0, u"u12"}},
        Case{"control escape", u"\\cJ", kPlain, u"a\n", FirstMatch{1, u"\n"}},
        Case{"\\0 is NUL", u"\\0", kPlain, u"a\0"s, FirstMatch{1, u"\0"s}},
        Case{"octal without groups", u"\\101\\7", kPlain, u"A\a", FirstMatch{0, u"A\a"}},
        Case{"\\8 without groups is a digit", u"\\8", kPlain, u"8", FirstMatch{0, u"8"}},
        Case{"escaped punctuation", u"\\.\\*\\[\\]\\/", kPlain, u"a.*[]/", FirstMatch{1, u".*[]/"}},
        Case{"empty class matches nothing", u"a[]", kPlain, u"a", std::nullopt},
        Case{"[^] matches anything", u"[^]", kPlain, u"\n", FirstMatch{0, u"\n"}},
        Case{"no POSIX classes", u"[[:alpha:]]", kPlain, u"x:]", FirstMatch{1, u":]"}},
        Case{"lone brace and bracket are literal", u"a{x}]", kPlain, u"a{x}]",
             FirstMatch{0, u"a{x}]"}}));

// "\10" means group 10 only when ten groups exist; with one group it is group 1 followed by '0'. A
// backreference to a group that has not matched, earlier or later in the pattern, matches empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Groups, Dialect,
    testing::Values(Case{"backreference", u"(a)\\1", kPlain, u"aa", FirstMatch{0, u"aa"}},
                    Case{"\\10 with one group is group 1 and a zero", u"(a)\\10", kPlain, u"aa0",
                         FirstMatch{0, u"aa0"}},
                    Case{"\\10 with ten groups", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", kPlain,
                         u"abcdefghijj", FirstMatch{0, u"abcdefghijj"}},
                    Case{"unset group refers back to nothing", u"(a)?b\\1", kPlain, u"b",
                         FirstMatch{0, u"b"}},
                    Case{"forward reference", u"\\1(a)", kPlain, u"a", FirstMatch{0, u"a"}},
                    Case{"lazy repetition", u"<.+?>", kPlain, u"<a><b>", FirstMatch{0, u"<a>"}},
                    Case{"lazy group across lines", u"<s(.|\\n)*?</s>", kIgnoreCase,
                         u"<S>\r\n</S></s>", FirstMatch{0, u"<S>\r\n</S>"}},
                    Case{"lookahead", u"a(?=b)", kPlain, u"acab", FirstMatch{2, u"a"}},
                    Case{"negative lookahead", u"a(?!b)", kPlain, u"abac", FirstMatch{2, u"a"}}));

// Ignoring case folds Latin-1, Greek and full-width letters, and ranges fold too. A surrogate pair
// counts as two characters for "." and lone surrogates match like any other code unit.
INSTANTIATE_TEST_SUITE_P(
    Letters, Dialect,
    testing::Values(
        Case{"ASCII ignoring case", u"<SCRIPT", kIgnoreCase, u"x<script>",
             FirstMatch{1, u"<script"}},
        Case{"Latin-1 ignoring case", u"\u00c9t\u00c9", kIgnoreCase, u"\u00e9t\u00e9",
             FirstMatch{0, u"\u00e9t\u00e9"}},
        Case{"Greek ignoring case", u"\u03c3", kIgnoreCase, u"\u03a3", FirstMatch{0, u"\u03a3"}},
        Case{"range ignoring case", u"[\u00e0-\u00f6]+", kIgnoreCase, u"\u00c0\u00d6",
             FirstMatch{0, u"\u00c0\u00d6"}},
        Case{"full-width letters ignoring case", u"\uff21", kIgnoreCase, u"\uff41",
             FirstMatch{0, u"\uff41"}},
        Case{"case matters by default", u"\u00c9", kPlain, u"\u00e9", std::nullopt},
        Case{"a surrogate pair is two characters", u"^..$", kPlain, u"\U0001F600",
             FirstMatch{0, u"\U0001F600"}},
        Case{"lone surrogates are ordinary characters", u"a[\\s\\S]*?b", kIgnoreCase,
             u"a\xd800\xdfff\xdc00"
             u"b",
             FirstMatch{0,
                        u"a\xd800\xdfff\xdc00"
                        u"b"}},
        Case{"dot matches a lone surrogate", u".", kPlain, u"\xdc00", FirstMatch{0, u"\xdc00"}}));

// Each malformed pattern fails with the same number and a description that ends with the pattern.
// The same happens for a variable-length lookbehind and the (*CR) option.
TEST(RegexSyntax, MalformedPatternsFailWithTheLegacyNumberAndThePattern) {
  for (std::u16string pattern :
       {u"(", u"a)", u"[a", u"*a", u"a{2,1}", u"a**", u"\\", u"(?<=a+)b", u"(*CR)a."}) {
    // The narrowing copy prints well because every pattern here is ASCII.
    SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
    try {
      compile(pattern, kPlain);
      ADD_FAILURE() << "compiled";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), 5017);
      EXPECT_EQ(e.description(), u"Syntax error in regular expression: " + pattern);
    }
  }
}

// compile hands back the same shared object for the same pattern and flags, and a different object
// when either one differs.
TEST(RegexCache, SharesOneCompiledPatternPerPatternAndFlags) {
  const auto first = compile(u"<[^>]*>", kIgnoreCase);
  EXPECT_EQ(compile(u"<[^>]*>", kIgnoreCase), first);
  EXPECT_NE(compile(u"<[^>]*>", kPlain), first);
  EXPECT_NE(compile(u"<[^>]+>", kIgnoreCase), first);
  EXPECT_TRUE(compile(u"<[^>]*>", kIgnoreCase)->flags().ignoreCase);
}

}  // namespace
}  // namespace vaxor::regex
