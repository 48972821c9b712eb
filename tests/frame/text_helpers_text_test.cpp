// Dates, escaping, query strings, e-mail addresses, object availability and tag stripping.

#include <gtest/gtest.h>

#include "component/parts.h"
#include "frame/text_helpers.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// One row of a table for expectAll: the single argument given to the helper and the value its
// result must match by sameAs.
struct TextCase {
  Variant input;
  Variant expected;
};

// Each test gets a fresh SiteFixture. Helpers are called by name through site.call, as a page
// would call them, and anything they write to the response builds up until takeResponse drains it.
class TextHelpersTest : public ::testing::Test {
 protected:
  // Runs a one-argument helper over a table and expects no failure report.
  void expectAll(std::u16string_view method, std::initializer_list<TextCase> cases) {
    // Every case runs before the response is read, so a report written by any one case makes the
    // single check after the loop fail.
    for (const TextCase& c : cases) {
      const Variant result = site.call(method, {c.input});
      EXPECT_TRUE(result.sameAs(c.expected))
          << test::u8(method) << "(" << test::u8(c.input) << ") gave " << test::u8(result);
    }
    // An empty response means no case in the table wrote a failure report.
    EXPECT_EQ(site.takeResponse(), u"") << test::u8(method);
  }
  // A failure reported under `label` (what follows " Routine : "), with an Empty result.
  void expectReported(std::u16string_view method, std::vector<Variant> args,
                      std::u16string_view label) {
    // The failing call must return Empty rather than raise; its report is then read from the
    // response.
    EXPECT_TRUE(site.call(method, args).isEmpty()) << test::u8(method);
    const std::u16string fragment = site.takeResponse();
    // Only the tail of the report is pinned down. For example, a Null given to Zolf_JoinChar must
    // end with " Routine : zolcode.zolf_joinchar".
    EXPECT_TRUE(fragment.ends_with(u" Routine : " + std::u16string(label))) << test::u8(fragment);
  }
  SiteFixture site;
};

TEST_F(TextHelpersTest, FormatTimeFillsThePatternLetters) {
  // 3 May 2008, 07:04:09. Month, day, hour, minute and second all have one digit, so the zero
  // padding in the expected text shows.
  const Variant when(rt::makeDate(2008, 5, 3, 7, 4, 9));
  struct {
    Variant time, pattern;
    std::u16string_view expected;
  } cases[] = {
      {when, Variant(u"y-m-d h:t:s"), u"2008-05-03 07:04:09"},
      {when, Variant(u"y年m月d日 Y-M-D"), u"2008年05月03日 Y-M-D"},
      {Variant(u"2009-1-9"), Variant(u"m/d"), u"01/09"},
      {Variant(u"2009-1-9"), Variant(u"h:t:s"), u"00:00:00"},
      {Variant(u"2008-05-03 17:04:09"), Variant(u"yy h"), u"20082008 17"},
      {Variant(u"not a date"), Variant(u"y-m-d"), u""},
      {Variant(Null{}), Variant(u"y"), u""},
      {Variant(), Variant(u"y"), u""},
      {when, Variant(), u""},
  };
  // Lowercase y, m, d, h, t and s are filled in wherever they appear, so "yy" gives the year
  // twice; uppercase letters pass through. Text such as "2009-1-9" is read as a date with no time,
  // so h:t:s gives 00:00:00. A time that is not a date, Null or Empty, or an Empty pattern, gives
  // "" with no report.
  for (const auto& c : cases) {
    EXPECT_EQ(site.call(u"Zolf_Format_Time", {c.time, c.pattern}).str(), c.expected)
        << test::u8(c.time) << " / " << test::u8(c.pattern);
  }
  EXPECT_EQ(site.takeResponse(), u"");
  // A Null pattern, unlike a Null time, is reported.
  expectReported(u"Zolf_Format_Time", {when, Variant(Null{})}, u"zolcode.zolf_format_time");
}

TEST_F(TextHelpersTest, EscapingForStorageAndDisplay) {
  // Zolf_checkStr escapes both quote kinds and the angle brackets, and drops the CR LF pair, but
  // leaves & alone. Null and Empty give "", and 12 becomes "12".
  expectAll(u"Zolf_checkStr",
            {{Variant(u"a\"b'c>d<e\r\nf&g"), Variant(u"a&quot;b&#39;c&gt;d&lt;ef&g")},
             {Variant(Null{}), Variant(u"")},
             {Variant(), Variant(u"")},
             {Variant(12), Variant(u"12")}});
  // Zolf_checkcStr escapes only the single quote and leaves the double quotes unchanged.
  expectAll(u"Zolf_checkcStr", {{Variant(u"it's \"x\""), Variant(u"it&#39;s \"x\"")},
                                {Variant(Null{}), Variant(u"")}});
  // Both show helpers turn &#39; back into a quote but do not decode &amp;, so "&amp;#39;"
  // survives unchanged.
  for (std::u16string_view method : {u"Zolf_showStr", u"Zolf_showcStr"}) {
    expectAll(method, {{Variant(u"it&#39;s &amp;#39;"), Variant(u"it's &amp;#39;")},
                       {Variant(Null{}), Variant(u"")}});
  }
}

TEST_F(TextHelpersTest, JoinCharAddsTheSeparatorThatIsMissing) {
  // As the table traces: text already ending in ? or & is left unchanged; text with a ? after its
  // first character gets &; any other non-empty text gets ? (so "?a=1" becomes "?a=1?"); "" and
  // Empty stay "".
  expectAll(u"Zolf_JoinChar", {{Variant(u"list.asp"), Variant(u"list.asp?")},
                               {Variant(u"list.asp?"), Variant(u"list.asp?")},
                               {Variant(u"list.asp?a=1"), Variant(u"list.asp?a=1&")},
                               {Variant(u"list.asp?a=1&"), Variant(u"list.asp?a=1&")},
                               {Variant(u"list.asp?a=1&b=2"), Variant(u"list.asp?a=1&b=2&")},
                               {Variant(u"?a=1"), Variant(u"?a=1?")},
                               {Variant(u"?"), Variant(u"?")},
                               {Variant(u""), Variant(u"")},
                               {Variant(), Variant(u"")}});
  // Null, unlike Empty, is reported.
  expectReported(u"Zolf_JoinChar", {Variant(Null{})}, u"zolcode.zolf_joinchar");
}

TEST_F(TextHelpersTest, ReplaceBadCharAndReplaceLayout) {
  // The first case shows ', *, ?, (, ), < and . removed while > is kept.
  expectAll(u"Zolf_ReplaceBadChar", {{Variant(u"a'b*c?d(e)f<g.h>i"), Variant(u"abcdefgh>i")},
                                     {Variant(u""), Variant(u"")}});
  // Every & gets amp; added except one that already starts &amp;. Only the lowercase </textarea>
  // is escaped; the uppercase one passes unchanged.
  expectAll(
      u"Zolf_ReplaceLayout",
      {{Variant(u"&nbsp;&copy;&reg;&#8482;</textarea></TEXTAREA>&amp;"),
        Variant(u"&amp;nbsp;&amp;copy;&amp;reg;&amp;#8482;&lt;/textarea&gt;</TEXTAREA>&amp;")},
       {Variant(u""), Variant(u"")}});
  expectReported(u"Zolf_ReplaceBadChar", {Variant(Null{})}, u"zolcode.zolf_replacebadchar");
  expectReported(u"Zolf_ReplaceLayout", {Variant(Null{})}, u"zolcode.zolf_replacelayout");
}

TEST_F(TextHelpersTest, IsValidEmail) {
  // Accepted addresses have a local part of ASCII letters, digits, dot, dash and underscore, and a
  // domain ending in a dot and two or three letters. Rejected: a plus sign, "info", a one-letter
  // ending, doubled dots, no dot, an empty local part, two @, a leading or trailing dot, non-ASCII
  // letters and "".
  expectAll(u"Zolf_IsValidEmail", {{Variant(u"user@example.com"), Variant(true)},
                                   {Variant(u"A.b-c_9@Mail.Example.CN"), Variant(true)},
                                   {Variant(u"a@e.co"), Variant(true)},
                                   {Variant(u"a+b@example.com"), Variant(false)},
                                   {Variant(u"a@example.info"), Variant(false)},
                                   {Variant(u"a@e.c"), Variant(false)},
                                   {Variant(u"a..b@example.com"), Variant(false)},
                                   {Variant(u"a@example..com"), Variant(false)},
                                   {Variant(u"a@examplecom"), Variant(false)},
                                   {Variant(u"@example.com"), Variant(false)},
                                   {Variant(u"a@b@c.com"), Variant(false)},
                                   {Variant(u".a@example.com"), Variant(false)},
                                   {Variant(u"a@example.com."), Variant(false)},
                                   {Variant(u"用户@example.com"), Variant(false)},
                                   {Variant(u""), Variant(false)}});
  expectReported(u"Zolf_IsValidEmail", {Variant(Null{})}, u"zolcode.zolf_isvalidemail");
}

TEST_F(TextHelpersTest, IsObjInstalledAsksTheServer) {
  // The lowercase "vbscript.regexp" counts as installed. An unknown name and Null both give false,
  // not a report.
  expectAll(u"Zolf_IsObjInstalled", {{Variant(u"Scripting.Dictionary"), Variant(true)},
                                     {Variant(u"vbscript.regexp"), Variant(true)},
                                     {Variant(u"No.Such.Object"), Variant(false)},
                                     {Variant(Null{}), Variant(false)}});
  // None of these lookups, the failing ones included, leaves an event on the page.
  EXPECT_TRUE(site.page().events().empty());
}

TEST_F(TextHelpersTest, NohtmlPutsASpaceForEveryTagAndWritesBack) {
  // nohtml is reached on the component's parts directly, not through site.call.
  frame::TextHelpers& helpers = site.component().parts().textHelpers;
  struct {
    std::u16string_view input, expected;
  } cases[] = {
      {u"a<b>c</B>d", u"a c d"}, {u"<p class=x>x<br\r\n>y</p>", u" x y "},
      {u"1 < 2 > 0", u"1   0"},  {u"a <\nb>", u"a <\nb>"},
      {u"<<x>", u" "},
  };
  for (const auto& c : cases) {
    Variant text{std::u16string(c.input)};
    // The member returns the stripped text and also writes it into the Variant it was given; the
    // free frame::nohtml must give the same text for a plain string.
    EXPECT_EQ(helpers.nohtml(text).str(), c.expected) << test::u8(c.input);
    EXPECT_EQ(text.str(), c.expected);
    EXPECT_EQ(frame::nohtml(c.input), c.expected);
  }
  Variant null{Null{}};
  // Null gives Empty and a report under zolcode.nohtml, like the helpers pages call.
  EXPECT_TRUE(helpers.nohtml(null).isEmpty());
  EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.nohtml"));
}

TEST_F(TextHelpersTest, NohtmlIsNotOfferedToPages) {
  // Calling nohtml by name raises ScriptError rather than producing a report.
  EXPECT_THROW(site.call(u"nohtml", {Variant(u"<b>")}), ScriptError);
}

}  // namespace
}  // namespace vaxor
