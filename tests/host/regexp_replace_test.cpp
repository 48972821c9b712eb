// Replace: the "$" forms of the replacement text, the first match or all of them, and empty
// matches.

#include <gtest/gtest.h>

#include "host/regexp/regexp.h"

namespace vaxor::regex {
namespace {

// Without global, replace and scan stop after the first match.
constexpr Flags kFirst{};
constexpr Flags kGlobal{.global = true};
constexpr Flags kGlobalIgnoreCase{.ignoreCase = true, .global = true};

// One table row; what labels the row in test output through PrintTo.
struct Case {
  const char* what;
  std::u16string subject;
  std::u16string pattern;
  Flags flags;
  std::u16string replacement;
  std::u16string expected;
};

// gtest prints a parameter through PrintTo; printing only the label keeps failure output readable
// instead of dumping UTF-16 strings.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class Replace : public testing::TestWithParam<Case> {};

TEST_P(Replace, ExpandsLikeTheLegacyEngine) {
  const Case& c = GetParam();
  EXPECT_EQ(compile(c.pattern, c.flags)->replace(c.subject, c.replacement), c.expected);
}

// Worked examples: with one group, "$10" reads as $1 followed by a literal 0, giving "b0"; with
// eleven groups, "$111" takes the two digits $11 and then a literal 1, giving "k1". $0, $00 and
// numbers past the group count stay literal text.
INSTANTIATE_TEST_SUITE_P(
    DollarForms, Replace,
    testing::Values(
        Case{"groups", u"John Smith", u"(\\w+)\\s(\\w+)", kFirst, u"$2, $1", u"Smith, John"},
        Case{"whole match", u"abc", u"b", kFirst, u"[$&]", u"a[b]c"},
        Case{"before and after", u"abc", u"b", kFirst, u"[$`|$']", u"a[a|c]c"},
        Case{"dollar dollar", u"abc", u"b", kFirst, u"$$1", u"a$1c"},
        Case{"$0 is literal", u"abc", u"(b)", kFirst, u"[$0]", u"a[$0]c"},
        Case{"$00 is literal", u"abc", u"(b)", kFirst, u"[$00]", u"a[$00]c"},
        Case{"$01 is group 1", u"abc", u"(b)", kFirst, u"[$01]", u"a[b]c"},
        Case{"group past the count is literal", u"abc", u"(b)", kFirst, u"[$2]", u"a[$2]c"},
        Case{"no groups at all", u"abc", u"b", kFirst, u"[$1]", u"a[$1]c"},
        Case{"one digit then a literal digit", u"abc", u"(b)", kFirst, u"[$10]", u"a[b0]c"},
        Case{"two digits when the group exists", u"abcdefghijk",
             u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", kFirst, u"$11-$10-$1-$111", u"k-j-a-k1"},
        Case{"unmatched group is empty", u"ac", u"a(b)?c", kFirst, u"[$1]", u"[]"},
        Case{"other dollars are literal", u"abc", u"b", kFirst, u"$x$", u"a$x$c"},
        Case{"backslashes are plain text", u"abc", u"b", kFirst, u"\\1\\n", u"a\\1\\nc"}));

// Worked example for "b*" on "abc": an empty match at 0 gives "-", then "a" is copied, "b" at 1
// gives "-", the empty match at 2 right after it gives another "-", then "c", and the empty match
// at the end gives "-", so the result is "-a--c-". For "a*" on "aaa", "aaa" gives "-" and the
// empty match at 3 gives "-".
INSTANTIATE_TEST_SUITE_P(
    Scanning, Replace,
    testing::Values(
        Case{"first match only", u"aaa", u"a", kFirst, u"b", u"baa"},
        Case{"every match", u"a1b2", u"(\\d)", kGlobal, u"<$1>", u"a<1>b<2>"},
        Case{"no match keeps the text", u"abc", u"x", kGlobal, u"-", u"abc"},
        Case{"empty matches between characters", u"abc", u"x*", kGlobal, u"-", u"-a-b-c-"},
        Case{"empty match after a match", u"abc", u"b*", kGlobal, u"-", u"-a--c-"},
        Case{"empty match at the end", u"aaa", u"a*", kGlobal, u"-", u"--"},
        Case{"empty subject", u"", u"^", kGlobal, u"x", u"x"},
        Case{"empty pattern", u"ab", u"", kGlobal, u".", u".a.b."},
        Case{"tags ignoring case", u"<P>x</p><BR/>", u"<[^>]*>", kGlobalIgnoreCase, u"", u"x"},
        Case{"lazy script element", u"a<script>\r\nx<b></SCRIPT>b<script>y</script>",
             u"<script(.|\\n)*?</script>", kGlobalIgnoreCase, u"", u"ab"},
        Case{"lookbehind sees text before the resumed search", u"aaa", u"(?<=a)a", kGlobal, u"b",
             u"abb"},
        Case{"groups reset for every match", u"a1b", u"([a-z])|(\\d)", kGlobal, u"[$1$2]",
             u"[a][1][b]"}));

// Calling replace on another compiled expression inside the visitor must leave the outer MatchView
// intact: its groups, read after the inner call, still give "a1" and then "b2".
TEST(RegexScan, ANestedScanKeepsTheOuterMatch) {
  const auto outer = compile(u"(\\w)(\\d)", kGlobal);
  const auto inner = compile(u"\\d", kGlobal);
  std::u16string seen;
  outer->scan(u"a1 b2", [&](const MatchView& m) {
    seen += inner->replace(u"x9y8", u"#");
    seen += *m.group(1);
    seen += *m.group(2);
    return true;
  });
  EXPECT_EQ(seen, u"x#y#a1x#y#b2");
}

// The visitor returns true for the first digit and false for the second, so scanning stops after
// two visits.
TEST(RegexScan, StopsWhenTheVisitorSaysSo) {
  int visited = 0;
  compile(u"\\d", kGlobal)->scan(u"1234", [&](const MatchView&) { return ++visited < 2; });
  EXPECT_EQ(visited, 2);
}

}  // namespace
}  // namespace vaxor::regex
