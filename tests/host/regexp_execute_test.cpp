// Execute: positions, lengths and groups of the matches.

#include <gtest/gtest.h>

#include "host/regexp/regexp.h"

namespace vaxor::regex {
namespace {

using Groups = std::vector<std::optional<std::u16string>>;

// The expected value also gives the expected length; a group that took no part in the match is
// nullopt.
struct Expected {
  std::size_t firstIndex;
  std::u16string value;
  Groups subMatches;
};

void expectMatches(std::u16string_view pattern, Flags flags, std::u16string_view subject,
                   const std::vector<Expected>& expected) {
  const auto matches = compile(pattern, flags)->execute(subject);
  // ASSERT stops the test before indexing when the counts differ.
  ASSERT_EQ(matches.size(), expected.size());
  for (std::size_t i = 0; i < matches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(matches[i].firstIndex, expected[i].firstIndex);
    EXPECT_EQ(matches[i].length, expected[i].value.size());
    EXPECT_EQ(matches[i].value, expected[i].value);
    EXPECT_EQ(matches[i].subMatches, expected[i].subMatches);
  }
}

TEST(RegexExecute, GivesEveryMatchWithItsGroupsWhenGlobal) {
  // The second match "2" has no x, so its second group is nullopt.
  expectMatches(u"(\\d)(x)?", {.global = true}, u"1x-2",
                {{0, u"1x", {u"1", u"x"}}, {3, u"2", {u"2", std::nullopt}}});
}

TEST(RegexExecute, GivesOnlyTheFirstMatchOtherwise) {
  expectMatches(u"(\\d)", {}, u"a1b2", {{1, u"1", {u"1"}}});
  // With no match, execute returns an empty list.
  expectMatches(u"\\d", {}, u"abc", {});
}

TEST(RegexExecute, EmptyMatchesAdvanceOneCodeUnit) {
  // "x*" matches empty text at 0, moves one code unit, matches at 1, then at the end, 2, giving
  // three matches for a two-unit subject.
  expectMatches(u"x*", {.global = true}, u"ab", {{0, u"", {}}, {1, u"", {}}, {2, u"", {}}});
}

TEST(RegexExecute, MultiLineAnchorsFindEveryLineStart) {
  // In "a\r\nbc\nd", the CR at 1 starts an empty line at 2 and the LF at 2 starts "bc" at 3; the
  // LF at 5 starts "d" at 6.
  expectMatches(u"^\\w*", {.global = true, .multiLine = true}, u"a\r\nbc\nd",
                {{0, u"a", {}}, {2, u"", {}}, {3, u"bc", {}}, {6, u"d", {}}});
}

TEST(RegexExecute, PositionsCountCodeUnits) {
  // The emoji takes two code units and "中" takes one, so the matches of b fall at 2 and 4.
  expectMatches(u"b", {.global = true}, u"\U0001F600b\u4e2db", {{2, u"b", {}}, {4, u"b", {}}});
}

TEST(RegexExecute, HarvestPatternFindsEachLinkRecord) {
  const std::u16string page =
      u"<li><a href=\"/1.html\">One</a></li>\n<LI><a href='/2.html'>Two</a>"
      u"\r\n</LI>";
  // The group keeps only its last repeat: ">" from "</a>" in the first record and "\n" from the
  // CRLF in the second, which starts at 35 and matches "<LI>" by ignoring case.
  expectMatches(u"<li>(.|\\n|\\r|\\t)+?</li>", {.ignoreCase = true, .global = true}, page,
                {{0, u"<li><a href=\"/1.html\">One</a></li>", {u">"}},
                 {35, u"<LI><a href='/2.html'>Two</a>\r\n</LI>", {u"\n"}}});
}

}  // namespace
}  // namespace vaxor::regex
