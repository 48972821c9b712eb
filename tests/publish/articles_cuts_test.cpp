// Where long bodies are cut into automatic pages: on the grid of the page length and at the
// natural breaks found from it, exactly as a literal reference of those steps cuts them, except
// where a cut would break a page (inside markup, lost or repeated text, a page showing nothing).

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "publish/page_cuts.h"
#include "tests/publish/articles_support.h"
#include "tests/publish/pagination_reference.h"

namespace vaxor {
namespace {

using publish::automaticPageEnds;
using test::GeneratedBody;
using test::ReferencePage;

std::u16string repeat(std::u16string_view piece, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The reference's pages as cut positions, when they are all sound: each page starts right after
// the one before, no cut falls inside markup, every page shows something.
std::optional<std::vector<std::size_t>> soundReferenceEnds(const GeneratedBody& body,
                                                           const std::vector<ReferencePage>& ref) {
  std::vector<std::size_t> ends;
  int64_t next = 1;
  for (const ReferencePage& page : ref) {
    if (page.start != next || page.end < page.start) return std::nullopt;
    const auto cut = static_cast<std::size_t>(page.end);
    if (!body.cutAllowed[cut]) return std::nullopt;
    if (std::none_of(body.shows.begin() + page.start - 1, body.shows.begin() + page.end,
                     [](bool s) { return s; })) {
      return std::nullopt;
    }
    ends.push_back(cut);
    next = page.end + 1;
  }
  return ends;
}

bool showsBetween(const GeneratedBody& body, std::size_t a, std::size_t b) {
  return std::any_of(body.shows.begin() + static_cast<std::ptrdiff_t>(a),
                     body.shows.begin() + static_cast<std::ptrdiff_t>(b), [](bool s) { return s; });
}

TEST(ArticleCuts, TheGridOfThePageLength) {
  // A body of the page length is one page, one character more makes two.
  const std::u16string hundred = repeat(u"中", 100);
  EXPECT_EQ(automaticPageEnds(hundred, 100), std::vector<std::size_t>{100});
  EXPECT_EQ(automaticPageEnds(hundred + u"文", 100), (std::vector<std::size_t>{100, 101}));

  // 149 "a", a line break at 150 to 153 and 147 "b": page 2 starts after the break and ends on
  // the grid at 200, page 3 holds the rest.
  const std::u16string lineBreak = repeat(u"a", 149) + u"<br>" + repeat(u"b", 147);
  EXPECT_EQ(automaticPageEnds(lineBreak, 100), (std::vector<std::size_t>{153, 200, 300}));

  // Paragraph tags without a table do not move the cut; the line break decides as before.
  const std::u16string paragraphs =
      u"<p>" + repeat(u"a", 139) + u"</p><p>" + u"<br>" + repeat(u"b", 143) + u"</p>";
  ASSERT_EQ(paragraphs.size(), 300u);
  EXPECT_EQ(automaticPageEnds(paragraphs, 100), (std::vector<std::size_t>{153, 200, 300}));

  // With a table after the paragraph, the paragraph's end ends the page.
  const std::u16string table = repeat(u"a", 105) + u"</p><p>" + repeat(u"b", 40) +
                               u"<table><tr><td>t</td></tr></table>" + repeat(u"c", 100);
  EXPECT_EQ(automaticPageEnds(table, 100).front(), 109u);
}

TEST(ArticleCuts, GeneratedBodiesArePagedAsTheReferencePagesThem) {
  // Each recipe names the pieces a body is made of: t tables, p paragraphs, l lists, i pictures,
  // b line breaks, r long runs without tags, c Chinese text with inline markup, m comments and
  // scripts, w blanks.
  const std::vector<std::string> recipes = {"p",  "pt", "tpl", "li", "ib",        "b", "r",
                                            "rb", "c",  "cb",  "pc", "tplibrcmw", "pw"};
  std::size_t sound = 0, keptCuts = 0;
  test::BodyGenerator generator(20080503);
  for (const std::string& recipe : recipes) {
    for (std::size_t length : {60u, 100u, 137u, 300u}) {
      for (int round = 0; round < 12; ++round) {
        const GeneratedBody body = generator.make(recipe, 400 + 250 * round);
        const std::string what = recipe + " M=" + std::to_string(length) + " #" +
                                 std::to_string(round) + "\n" + test::u8(body.text);
        const std::vector<ReferencePage> ref =
            test::referencePages(body.text, static_cast<int64_t>(length));
        const std::vector<std::size_t> ends = automaticPageEnds(body.text, length);

        // Where the reference's pages are all sound, they are the pages, byte for byte.
        if (auto expected = soundReferenceEnds(body, ref)) {
          ++sound;
          EXPECT_EQ(ends, *expected) << what;
          continue;
        }
        // Otherwise every page is sound: no cut inside markup, no page that shows nothing.
        std::size_t start = 0;
        for (std::size_t end : ends) {
          EXPECT_TRUE(body.cutAllowed[end]) << "cut at " << end << " in " << what;
          EXPECT_TRUE(showsBetween(body, start, end)) << "page " << start << "-" << end << what;
          start = end;
        }
        EXPECT_EQ(start, body.text.size());
        // Every cut is one of the reference's, or one moved to just before or after the markup
        // that a reference cut fell into.
        std::vector<std::size_t> candidates;
        for (const ReferencePage& page : ref) {
          const auto cut = static_cast<std::size_t>(std::max<int64_t>(page.end, 0));
          candidates.push_back(cut);
          if (cut < body.text.size() && !body.cutAllowed[cut]) {
            std::size_t before = cut, after = cut;
            while (!body.cutAllowed[before]) --before;
            while (!body.cutAllowed[after]) ++after;
            candidates.insert(candidates.end(), {before, after});
          }
        }
        for (std::size_t end : ends) {
          EXPECT_NE(std::find(candidates.begin(), candidates.end(), end), candidates.end())
              << "a cut of its own at " << end << " in " << what;
        }
        // And a reference cut that breaks nothing is kept: one after every earlier page (pages
        // never go back to repeat text), right after the page before, with text on both sides.
        int64_t furthest = 0;
        for (std::size_t p = 0; p + 1 < ref.size(); ++p) {
          const int64_t before = p == 0 ? 0 : ref[p - 1].end;
          const auto cut = static_cast<std::size_t>(std::max<int64_t>(ref[p].end, 0));
          const bool clean = ref[p].start == before + 1 && ref[p].end > furthest &&
                             cut < body.text.size() && body.cutAllowed[cut] &&
                             showsBetween(body, static_cast<std::size_t>(before), cut) &&
                             showsBetween(body, cut, body.text.size());
          furthest = std::max(furthest, ref[p].end);
          if (!clean) continue;
          ++keptCuts;
          EXPECT_NE(std::find(ends.begin(), ends.end(), cut), ends.end())
              << "reference cut " << cut << " lost in " << what;
        }
      }
    }
  }
  // Neither comparison is vacuous.
  EXPECT_GT(sound, 100u);
  EXPECT_GT(keptCuts, 2000u);
}

TEST(ArticleCuts, MendsWhereTheGridWouldBreakAPage) {
  struct Case {
    const char* name;
    std::u16string body;
    std::size_t length;
    std::vector<std::size_t> ends;
  } cases[] = {
      // No break after 100: the grid cut at 100 would fall inside the link tag.
      {"inside a tag",
       repeat(u"a", 95) + u"<a href='/x.html'>" + repeat(u"b", 100),
       100,
       {95, 200, 213}},
      {"inside a comment",
       repeat(u"a", 90) + u"<!-- 注释注释注释注释注释 -->" + repeat(u"b", 100),
       100,
       {90, 200, 209}},
      {"inside a character reference",
       repeat(u"a", 98) + u"&nbsp;" + repeat(u"b", 96),
       100,
       {98, 200}},
      {"inside a character", repeat(u"a", 99) + u"\U00020000" + repeat(u"b", 99), 100, {99, 200}},
      // The break at 100 ends page 1 at 103; the start of page 2 searched from 101 finds the
      // next break, and the text between would be lost.
      {"text between pages",
       repeat(u"a", 99) + u"<br>" + repeat(u"b", 60) + u"<br>" + repeat(u"c", 133),
       100,
       {103, 200, 300}},
      // A line break far beyond the grid ends page 1, and page 2 would end at the same place.
      {"a page of nothing", repeat(u"a", 250) + u"<br>" + repeat(u"b", 40), 100, {254, 294}},
      {"markup after the last text",
       repeat(u"文", 150) + u"<br><br>" + repeat(u" ", 50),
       100,
       {208}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(automaticPageEnds(c.body, c.length), c.ends) << c.name;
  }
}

TEST(ArticleCuts, ALargeBodyIsCutInOnePass) {
  // Two million characters of mixed markup in pages of 1000: a cut that searched the body from
  // its start for every page would not finish.
  test::BodyGenerator generator(7);
  const GeneratedBody body = generator.make("tplibrcmw", 2'000'000);
  const std::vector<std::size_t> ends = automaticPageEnds(body.text, 1000);
  EXPECT_GT(ends.size(), 1000u);
  EXPECT_EQ(ends.back(), body.text.size());
}

}  // namespace
}  // namespace vaxor
