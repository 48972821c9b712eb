// The filters run most of their steps by hand-written scans. Here every filter is compared with
// its steps written as the regular-expression patterns they stand for, run by the engine with
// case ignored and global replacement, on many generated texts made of the pieces that trip
// tag patterns up: unterminated and nested tags, line breaks inside tags, quotes, prefixes of
// tag names, case partners such as U+017F for "s", and the marks of CONTENT.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/regexp/regexp.h"
#include "markup/html_filters.h"
#include "markup/html_scan.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

// Both views point at string literals or constants with static storage, so they stay valid for the
// whole test.
struct LiteralStep {
  std::u16string_view pattern;
  std::u16string_view replacement;
};

// CONTENT turns <br>, <p> and </p> into these marks, strips all other tags, then turns the marks
// back. Because the marks hold no '<', the strip step leaves them alone.
constexpr std::u16string_view kBrMark = u"〈〈〈〈〈〈〈〈〈〈ＢＲ〉〉〉〉〉〉〉〉〉〉";
constexpr std::u16string_view kPMark = u"〈〈〈〈〈〈〈〈〈〈Ｐ〉〉〉〉〉〉〉〉〉〉";
constexpr std::u16string_view kPEndMark = u"〈〈〈〈〈〈〈〈〈〈／Ｐ〉〉〉〉〉〉〉〉〉〉";

// Each filter as the literal patterns of its steps.
std::vector<LiteralStep> literalSteps(std::u16string_view name) {
  const auto tag = [](std::u16string_view pattern) { return LiteralStep{pattern, u""}; };
  // At run time the first pattern is \\s+, which matches a literal backslash followed by one or
  // more 's'. With case ignored, that includes 'S' and U+017F. The tricky text "a\sss b\S …"
  // exercises this.
  if (name == u"SPACE") return {{u"\\\\s+", u""}, {u"\u3000", u"\u3000\u3000"}};
  if (name == u"ENTER") return {{u"\\\\s+", u" "}, {u"\u3000", u" "}};
  if (name == u"ONC" || name == u"A") return {tag(u"</?a[^>]*>")};
  if (name == u"REMARK") return {tag(u"<!--[^>]*-->")};
  if (name == u"SPAN") return {tag(u"</?span[^>]*>")};
  if (name == u"SCRIPT") {
    // Both the opening tag and the body are matched lazily, so each script block ends at its first
    // closing tag. The tricky texts put a line break inside the opening tag to test how '.' treats
    // \n and \r.
    return {tag(u"<script.*?>(.|\\n)*?</script>"), tag(u"<NOSCRIPT.*?>(.|\\n)*?</NOSCRIPT>")};
  }
  if (name == u"IFRAME") return {tag(u"</?iframe[^>]*>")};
  if (name == u"TABLE") {
    return {tag(u"</?table[^>]*>"), tag(u"</?tr[^>]*>"), tag(u"</?th[^>]*>"), tag(u"</?td[^>]*>")};
  }
  // The value stops at a space, '|', '^' or '>', and the two captures are joined by a space. "<td
  // class=x width=3>" becomes "<td  width=3>". In "<a class=b|c class=d^e>", the greedy first
  // group reaches the last class, giving "<a class=b|c ^e>".
  if (name == u"CLASS") return {{u"(<[^>]+) class=[^ |^>]*([^>]*>)", u"$1 $2"}};
  if (name == u"STYLE") return {{u"(<[^>]+) style=\"[^\"]*\"([^>]*>)", u"$1 $2"}};
  // At run time this reads <\\?xml: '<', an optional literal backslash, then "xml". It matches
  // "<xml" and "<\xml", but not "<?xml".
  if (name == u"XML") return {tag(u"<\\\\?xml[^>]*>")};
  // The name must be letters followed by a colon, so "<:x>" and "<1:x>" are kept.
  if (name == u"NAMESPACE") return {tag(u"<\\/?[a-z]+:[^>]*>")};
  if (name == u"FONT") return {tag(u"</?font[^>]*>")};
  if (name == u"DIV") return {tag(u"</?div[^>]*>")};
  if (name == u"MARQUEE") return {tag(u"</?marquee[^>]*>")};
  if (name == u"P") return {tag(u"</?p[^>]*>")};
  if (name == u"TBODY") return {tag(u"</?tbody[^>]*>")};
  if (name == u"BR") return {tag(u"</?br[^>]*>")};
  if (name == u"SUP") return {tag(u"</?sup[^>]*>")};
  if (name == u"SUB") return {tag(u"</?sub[^>]*>")};
  if (name == u"B") return {tag(u"</?b[^>]*>")};
  if (name == u"I") return {tag(u"</?i[^>]*>")};
  if (name == u"U") return {tag(u"</?u[^>]*>")};
  // Only the five characters are removed, so a following ';' stays.
  if (name == u"NBSP") return {tag(u"&nbsp")};
  // A run of letters, possibly empty, followed by '>'. Every '>' is removed together with the
  // letters just before it. For example, "ab>cd>>x1>" becomes "x1".
  if (name == u"ENGLISH") return {tag(u"[A-Za-z]*>")};
  if (name == u"NUMBER") return {tag(u"[0-9]*>")};
  if (name == u"OBJECT") {
    return {tag(u"</?object[^>]*>"), tag(u"</?param[^>]*>"), tag(u"</?embed[^>]*>")};
  }
  // Matches '<', an optional '/', one or more letters or '?', then everything up to '>'.
  if (name == u"ALL") return {tag(u"</?[\\?A-Za-z]+[^>]*>")};
  if (name == u"CONTENT") {
    // The order matters: marks first, then the strip, then restoration. A mark already present in
    // the input therefore comes out as a real tag, which is why the pieces include marks and
    // near-marks.
    return {{u"<br[^>]*>", kBrMark},    {u"<p[^>]*>", kPMark}, {u"</p[^>]*>", kPEndMark},
            tag(u"</?[A-Za-z]+[^>]*>"), {kBrMark, u"<br>"},    {kPMark, u"<p>"},
            {kPEndMark, u"</p>"}};
  }
  // An unknown name records a failure and returns no steps, so runLiteral gives the text back
  // unchanged.
  ADD_FAILURE() << "no literal steps for " << test::u8(name);
  return {};
}

std::u16string runLiteral(std::u16string text, const std::vector<LiteralStep>& steps) {
  for (const LiteralStep& step : steps) {
    // Each step is compiled with case ignored and global replacement. Replacements use $1 and $&
    // for captures and the whole match.
    text = regex::compile(step.pattern, {.ignoreCase = true, .global = true})
               ->replace(text, step.replacement);
  }
  return text;
}

// Each piece counts as one draw, even when it spans several code units. "K" sits beside U+212A,
// the Kelvin sign, which matches 'k' when case is ignored.
const std::vector<std::u16string> kPieces = {u"<",
                                             u">",
                                             u"/",
                                             u"\\",
                                             u"\n",
                                             u"\r",
                                             u" ",
                                             u"\t",
                                             u"\"",
                                             u"'",
                                             u"|",
                                             u"^",
                                             u"=",
                                             u"-",
                                             u"!",
                                             u"?",
                                             u":",
                                             u"&",
                                             u";",
                                             u"s",
                                             u"S",
                                             u"\u017F",
                                             u"K",
                                             u"\u212A",
                                             u"x",
                                             u"1",
                                             u"42",
                                             u"\u3000",
                                             u"a",
                                             u"b",
                                             u"p",
                                             u"i",
                                             u"u",
                                             u"t",
                                             u"r",
                                             u"d",
                                             u"h",
                                             u"中文",
                                             u"<a",
                                             u"</a>",
                                             u"<A href=x>",
                                             u"<script",
                                             u"</script>",
                                             u"<SCRIPT>",
                                             u"</\u017Fcript>",
                                             u"<noscript>",
                                             u"</NOSCRIPT>",
                                             u" class=",
                                             u" CLASS=x",
                                             u" style=\"",
                                             u" style=\"c\"",
                                             u"class",
                                             u"<!--",
                                             u"-->",
                                             u"--",
                                             u"<?xml",
                                             u"<\\xml",
                                             u"<\\XML ",
                                             u"<o:p>",
                                             u"</o:p>",
                                             u"w:",
                                             u"&nbsp",
                                             u"&NBSP;",
                                             u"&nb\u017Fp",
                                             u"\\s",
                                             u"\\S\\\u017F",
                                             u"<br",
                                             u"<BR/>",
                                             u"<p>",
                                             u"</p>",
                                             u"<P class=x>",
                                             u"<pre>",
                                             u"<param",
                                             u"<table",
                                             u"<tr>",
                                             u"<th",
                                             u"<thead>",
                                             u"<td",
                                             u"<tbody>",
                                             u"<span",
                                             u"<iframe",
                                             u"<font",
                                             u"<div",
                                             u"<marquee",
                                             u"<sup",
                                             u"<sub",
                                             u"<b",
                                             u"<i",
                                             u"<u",
                                             u"<object",
                                             u"<embed",
                                             u"<img src=1>",
                                             u"<?",
                                             u"</",
                                             u"<//",
                                             std::u16string(kBrMark),
                                             std::u16string(kPMark),
                                             std::u16string(kPEndMark),
                                             u"〈〈〈〈〈〈〈〈〈〈ｂｒ〉〉〉〉〉〉〉〉〉〉",
                                             u"〈〈〈〈〈〈〈〈〈〈",
                                             u"〉〉〉〉〉〉〉〉〉〉",
                                             u"ＢＲ",
                                             u"ｐ",
                                             u"／Ｐ"};

// Texts of 1 to 24 pieces, the same ones on every run.
std::vector<std::u16string> generatedTexts(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> length(1, 24);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::vector<std::u16string> texts;
  for (std::size_t n = 0; n < count; ++n) {
    std::u16string text;
    // The length is drawn once, when the loop starts, and k counts down from it.
    for (std::size_t k = length(random); k > 0; --k) text += kPieces[piece(random)];
    texts.push_back(std::move(text));
  }
  return texts;
}

// Texts the generator rarely makes whole.
const std::vector<std::u16string> kTrickyTexts = {
    u"",
    u"<script</script>x</script>",
    u"<script\n>a</script>",
    u"<script\r>a</script>",
    u"<script a=1>\n<b>\n</SCRIPT >x</script>",
    u"<scripts>x</script><noscript><script>y</noscript></script>",
    u"<a style=\"x\" style=\"y>",
    u"<a style=\"x>y\" b>z",
    u"<a <b style=\"v\">",
    u"<a style=\"x\" style=\"y\"> <b style=\"z>",
    u"<td class=x width=3>",
    u"<a class=b|c class=d^e>",
    u"<<a class=x>",
    u"<!---->a<!-->b<!--x--><!--->c<!-- -->",
    u"<!--<!--<!--->",
    u"ab>cd>>x1>",
    u"</o:p><o:p><a:b:c><:x><1:x>",
    u"</>< /a><a/>",
    u"<\\xml><\\\\xml><?xml?>",
    u"a\\sss b\\S c\\\\s d\\\u017F",
};

class FilterEquivalence : public ::testing::TestWithParam<std::u16string_view> {};

TEST_P(FilterEquivalence, MatchesTheLiteralPatterns) {
  const std::u16string_view name = GetParam();
  const std::optional<markup::HtmlFilter> filter = markup::htmlFilterNamed(name);
  ASSERT_TRUE(filter);
  const std::vector<LiteralStep> steps = literalSteps(name);
  // Every filter gets the same 3000 generated texts, followed by the tricky ones.
  std::vector<std::u16string> texts = generatedTexts(3000, 1969);
  texts.insert(texts.end(), kTrickyTexts.begin(), kTrickyTexts.end());
  int failures = 0;
  for (const std::u16string& text : texts) {
    const std::u16string expected = runLiteral(text, steps);
    const std::u16string actual = markup::applyHtmlFilter(text, *filter);
    // ++failures runs only when the outputs differ, so the count is exact. Details are printed for
    // just the first five.
    if (actual != expected && ++failures <= 5) {
      ADD_FAILURE() << test::u8(name) << " on «" << test::u8(text) << "»\n  literal: «"
                    << test::u8(expected) << "»\n  filter:  «" << test::u8(actual) << "»";
    }
  }
  EXPECT_EQ(failures, 0);
}

// One test instance per filter name, named after the filter.
INSTANTIATE_TEST_SUITE_P(EveryFilter, FilterEquivalence,
                         ::testing::ValuesIn(markup::htmlFilterNames()),
                         [](const auto& info) { return test::u8(info.param); });

// A list runs its filters one after the other on the same text.
TEST(FilterEquivalence, ListsComposeTheirFilters) {
  // The second list shows that entries may carry spaces and any case.
  for (std::u16string_view list : {u"SCRIPT,ALL,NBSP,SPACE", u"content, class,TABLE,enter"}) {
    std::vector<LiteralStep> steps;
    // Each filter is mapped back to a name by searching the name list. The break keeps the first
    // name that matches.
    for (markup::HtmlFilter filter : markup::htmlFiltersInList(list)) {
      for (const auto& name : markup::htmlFilterNames()) {
        if (markup::htmlFilterNamed(name) == filter) {
          const std::vector<LiteralStep> more = literalSteps(name);
          steps.insert(steps.end(), more.begin(), more.end());
          break;
        }
      }
    }
    for (const std::u16string& text : generatedTexts(1000, 3)) {
      ASSERT_EQ(markup::applyHtmlFilterList(text, list), runLiteral(text, steps)) << test::u8(text);
    }
  }
}

TEST(FilterEquivalence, TheSegmentationFormOfAllAlsoEscapesRemainingBrackets) {
  std::vector<LiteralStep> steps = literalSteps(u"ALL");
  // After tags are stripped, any '<' left over becomes "&lt;".
  steps.push_back({u"[<]", u"&lt;"});
  for (const std::u16string& text : generatedTexts(2000, 7)) {
    ASSERT_EQ(
        markup::applyHtmlFilter(text, markup::HtmlFilter::All, {.escapeRemainingLessThan = true}),
        runLiteral(text, steps))
        << test::u8(text);
  }
}

TEST(FilterEquivalence, ShortTagsMatchTheLazyPattern) {
  for (const std::u16string& text : generatedTexts(3000, 11)) {
    // Each '<' is matched up to the nearest following '>'. In the replacement, $& inserts the
    // matched text.
    ASSERT_EQ(markup::replaceShortTags(text, u"[x]"), runLiteral(text, {{u"<.*?>", u"[x]"}}))
        << test::u8(text);
  }
  EXPECT_EQ(markup::replaceShortTags(u"a<b>c", u"($&)"), u"a(<b>)c");
}

// The scans' letters are the engine's letters with case ignored, for every code unit.
TEST(FilterEquivalence, LettersCompareAsTheEngineComparesThem) {
  // The patterns are anchored with ^ and $, so each one tests the single code unit as a whole
  // string.
  const auto letters = regex::compile(u"^[A-Za-z]$", {.ignoreCase = true});
  const auto s = regex::compile(u"^s$", {.ignoreCase = true});
  const auto k = regex::compile(u"^k$", {.ignoreCase = true});
  const auto b = regex::compile(u"^b$", {.ignoreCase = true});
  // The counter is 32-bit because a 16-bit one would wrap after 0xFFFF and never end the loop. The
  // range covers lone surrogates too.
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::u16string c(1, static_cast<char16_t>(unit));
    ASSERT_EQ(html_scan::isLetterIgnoringCase(c[0]), letters->test(c)) << unit;
    ASSERT_EQ(html_scan::sameLetterIgnoringCase(c[0], u's'), s->test(c)) << unit;
    ASSERT_EQ(html_scan::sameLetterIgnoringCase(c[0], u'k'), k->test(c)) << unit;
    ASSERT_EQ(html_scan::sameLetterIgnoringCase(c[0], u'b'), b->test(c)) << unit;
  }
}

}  // namespace
}  // namespace vaxor
