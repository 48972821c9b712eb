// The text rules of collection projects: date and page-number placeholders of list addresses,
// replacement rules, the canonical form of found addresses and hidden login values.

#include <gtest/gtest.h>

#include "collector/harvest_rules.h"
#include "host/runtime.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::u8;

TEST(HarvestRules, DatePlaceholders) {
  const Date today = rt::makeDate(2008, 3, 5);
  struct Case {
    std::u16string_view address;
    std::string expected;
  } cases[] = {
      {u"/|Y|-|M|-|D|.html", "/2008-03-05.html"},
      {u"/|y||m||d|", "/0835"},
      {u"/|Y-1|/|M|", "/2007/03"},
      {u"/|y|-|M1|-|D-5|", "/08-03-31"},   // one date: next month, then five days back
      {u"/a|b|Y|", "/a|b2008"},            // "|b|" is no placeholder
      {u"/|Y-|/|Q|", "/|Y-|/|Q|"},          // malformed ones stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(collector::resolveDatePlaceholders(c.address, today)), c.expected) << u8(c.address);
  }
}

TEST(HarvestRules, PageNumberPlaceholders) {
  struct Case {
    std::u16string_view address;
    int32_t index, width;
    std::string expected;
    int32_t next;
  } cases[] = {
      {u"/list_(1-3).html", 0, 0, "/list_3.html", 1},
      {u"/list_(1-3).html", 1, 0, "/list_2.html", 2},
      {u"/list_(1-3).html", 2, 0, "/list_1.html", 0},
      {u"/list_(1-3).html", 0, 3, "/list_003.html", 1},
      {u"/list_(1-3).html", 7, 0, "/list_3.html", 1},  // beyond the items: from the start
      {u"/(a,b,c).html", 0, 0, "/c.html", 1},
      {u"/(a,b,c).html", 1, 0, "/b.html", 2},
      {u"/(a,b,c).html", 2, 0, "/a.html", 0},
      {u"/list(x).html", 0, 0, "/list(x).html", 0},
      {u"/list.html", 0, 0, "/list.html", 0},
  };
  for (const Case& c : cases) {
    const collector::PageStep step = collector::pageStep(c.address, c.index, c.width);
    EXPECT_EQ(u8(step.address), c.expected) << u8(c.address) << " " << c.index;
    EXPECT_EQ(step.next, c.next) << u8(c.address) << " " << c.index;
    EXPECT_EQ(step.morePages, c.next != 0);
  }
}

TEST(HarvestRules, ReplacementRules) {
  struct Case {
    std::u16string_view rules, text;
    std::string expected;
  } cases[] = {
      {u"x┊a┊b┊c┊d", u"a c A", "b d A"},                            // exact letter case
      {u"x┊<i>[******]</i>┊-", u"1<i>x</i>2<i>y</i>3", "1-2-3"},    // every block
      {u"x┊a", u"abc", "abc"},                                      // half a pair is no rule
      {u"", u"abc", "abc"},
      {u"x┊┊z", u"abc", "abc"},                                     // an empty old text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(collector::applyReplacementRules(c.text, c.rules)), c.expected) << u8(c.rules);
  }
}

TEST(HarvestRules, CanonicalAddressesAndHiddenLogins) {
  EXPECT_EQ(u8(collector::canonicalAddress(u"HTTP://Example.COM:80/A/b.html?x=1#top")),
            "http://example.com/A/b.html?x=1");
  EXPECT_EQ(u8(collector::canonicalAddress(u"https://a.com:443")), "https://a.com/");
  EXPECT_EQ(u8(collector::canonicalAddress(u"http://a.com:8080/it's.html")),
            "http://a.com:8080/it's.html");
  EXPECT_EQ(u8(collector::hiddenFormValues(u"user=reader&password=secret&flag")),
            "user=***&password=***&flag");
}

}  // namespace
}  // namespace vaxor
