/*
 * Checks the HTML filters in two ways: by calling applyHtmlFilter directly on a table of cases and
 * on the escape option, and by calling them by name through the site methods Do_DeCodeFilter,
 * Do_DeCodeFilterA, Do_execRE and ContentFilter. FilterMethods sends each method call through one
 * SiteFixture. Its response buffer and event log show how a failure surfaces: the list form writes
 * an error line and returns Empty, while the other forms throw ScriptError. ContentFilterCases
 * also checks what ContentFilter leaves in its by-reference arguments.
 */
#include <gtest/gtest.h>

#include "host/runtime.h"
#include "markup/html_filters.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// One table row holds the filter name, the input and the exact output expected; the views point at
// string literals, so the table owns no storage.
struct FilterCase {
  std::u16string_view filter;
  std::u16string_view input;
  std::u16string_view expected;
};

// What each filter does, including what the prefix patterns take along (B takes br, body and
// big; I takes img, input and iframe; P takes pre and param; U takes ul; th takes thead).
TEST(Filters, EachFilterOnItsCases) {
  // Some rows pin down edge results. SPACE doubles the ideographic space. REMARK leaves a comment
  // that contains > untouched, and SCRIPT leaves an unclosed script untouched. CLASS cuts a quoted
  // value only up to its first blank, and with two class attributes it removes only the later one.
  // XML removes <xml> and <\xml> but keeps </xml>. The ENGLISH and NUMBER rows fit removing a run
  // of letters or of digits together with the > after it: "x12>y" gives "x12y" for ENGLISH and
  // "xy" for NUMBER.
  const FilterCase cases[] = {
      {u"SPACE", u"a\u3000b", u"a\u3000\u3000b"},
      {u"SPACE", u"a b\tc\r\nd", u"a b\tc\r\nd"},
      {u"SPACE", u"x\\ssy\\Sz", u"xyz"},
      {u"ENTER", u"a\u3000b", u"a b"},
      {u"ENTER", u"x\\ssy", u"x y"},
      {u"A", u"<a href=\"x.html\">t</A><area shape=x>", u"t"},
      {u"ONC", u"<a href=x>t</a>", u"t"},
      {u"REMARK", u"a<!-- c -->b<!---->", u"ab"},
      {u"REMARK", u"<!-- a>b -->", u"<!-- a>b -->"},
      {u"SPAN", u"<span class=x>t</SPAN>", u"t"},
      {u"SCRIPT", u"a<script type=x>\nvar a = 1 < 2;\r\n</script>b", u"ab"},
      {u"SCRIPT", u"<SCRIPT>x</Script><noscript>y</NOSCRIPT>z", u"z"},
      {u"SCRIPT", u"<script>never closed", u"<script>never closed"},
      {u"IFRAME", u"<iframe src=x></iframe>", u""},
      {u"TABLE", u"<table><thead><tr><th>h</th></tr></thead><td>x</td></table>", u"hx"},
      {u"CLASS", u"<td class=x width=3>", u"<td  width=3>"},
      {u"CLASS", u"<p class=\"a b\" id=1>", u"<p  b\" id=1>"},
      {u"CLASS", u"<p class=a class=b>", u"<p class=a >"},
      {u"STYLE", u"<p style=\"color:red\">", u"<p >"},
      {u"STYLE", u"<p style='x'><p style=x>", u"<p style='x'><p style=x>"},
      {u"XML", u"<xml>a</xml><\\xml>", u"a</xml>"},
      {u"XML", u"<?xml version=\"1.0\"?>", u"<?xml version=\"1.0\"?>"},
      {u"NAMESPACE", u"<o:p>x</o:p><st1:place>y</st1:place>", u"x<st1:place>y</st1:place>"},
      {u"FONT", u"<font color=red>x</font>", u"x"},
      {u"DIV", u"<div>x</DIV>", u"x"},
      {u"MARQUEE", u"<marquee>x</marquee>", u"x"},
      {u"P", u"<p>a</p><pre>b</pre><param name=x>", u"ab"},
      {u"TBODY", u"<tbody>x</tbody>", u"x"},
      {u"BR", u"a<br/>b<BR>", u"ab"},
      {u"SUP", u"<sup>2</sup>", u"2"},
      {u"SUB", u"<sub>2</sub><sup>", u"2<sup>"},
      {u"B", u"<b>x</b><br><body><big>", u"x"},
      {u"I", u"<i>x</i><img src=a><input><iframe>", u"x"},
      {u"U", u"<u>x</u><ul><li>", u"x<li>"},
      {u"NBSP", u"a&nbsp;b&NBSP", u"a;b"},
      {u"ENGLISH", u"<b>x</b>", u"<x</"},
      {u"ENGLISH", u"x12>y", u"x12y"},
      {u"NUMBER", u"x12>y", u"xy"},
      {u"NUMBER", u"a>b", u"ab"},
      {u"OBJECT", u"<object><param name=x><embed src=y></object>", u""},
      {u"ALL", u"<p>a</p><!-- c --><?xml x?><br/>", u"a<!-- c -->"},
      {u"ALL", u"a < b", u"a < b"},
      {u"CONTENT", u"<P class=x>a<BR/>b</p><span>c</span>", u"<p>a<br>b</p>c"},
      {u"CONTENT", u"<pre>x</pre>", u"<p>x</p>"},
  };
  // htmlFilterNamed's result is dereferenced directly, so every name in the table must be a known
  // filter. The failure message names both the filter and the input.
  for (const FilterCase& c : cases) {
    EXPECT_EQ(markup::applyHtmlFilter(c.input, *markup::htmlFilterNamed(c.filter)), c.expected)
        << test::u8(c.filter) << " on " << test::u8(c.input);
  }
}

// The escape option turns a < still left after ALL into &lt;. It does this for the single filter
// and for applyHtmlFilterList given a lowercase "all". With SCRIPT the same option changes
// nothing.
TEST(Filters, TheSegmentationFormOfAllEscapesALoneBracket) {
  EXPECT_EQ(
      markup::applyHtmlFilter(u"a < b", markup::HtmlFilter::All, {.escapeRemainingLessThan = true}),
      u"a &lt; b");
  EXPECT_EQ(markup::applyHtmlFilterList(u"<b>a < b</b>", u"all", {.escapeRemainingLessThan = true}),
            u"a &lt; b");
  EXPECT_EQ(markup::applyHtmlFilter(u"a < b", markup::HtmlFilter::Script,
                                    {.escapeRemainingLessThan = true}),
            u"a < b");
}

class FilterMethods : public ::testing::Test {
 protected:
  // args is taken by value, so anything the method writes back into it is lost. ContentFilterCases
  // calls site.call directly so it can read those writes.
  Variant call(std::u16string_view method, std::vector<Variant> args) {
    return site.call(method, args);
  }
  SiteFixture site;
};

// Filter names match in any letter case, and list entries are trimmed of blanks. Unknown entries
// among known ones are skipped, as "b,,nosuch" shows.
TEST_F(FilterMethods, NamesAreUpperCasedAndListEntriesTrimmed) {
  EXPECT_EQ(call(u"Do_DeCodeFilter", {Variant(u"a\u3000b"), Variant(u"space")}).str(),
            u"a\u3000\u3000b");
  const Variant html(u"<a href=x>t</a><script>s</script>");
  EXPECT_EQ(call(u"Do_DeCodeFilterA", {html, Variant(u" a , script ")}).str(), u"t");
  struct {
    Variant list;
  } unchanged[] = {{Variant(u"nosuch")}, {Variant(u"")}, {Variant(u",,")}, {Variant()}};
  for (const auto& c : unchanged) {
    EXPECT_TRUE(call(u"Do_DeCodeFilterA", {html, c.list}).sameAs(html)) << test::u8(c.list);
  }
  EXPECT_EQ(call(u"Do_DeCodeFilterA", {Variant(u"<b>x</b>"), Variant(u"b,,nosuch")}).str(), u"x");
  // A Null input with an unknown filter name comes back Null rather than failing.
  EXPECT_TRUE(call(u"Do_DeCodeFilter", {Variant(Null{}), Variant(u"nosuch")}).isNull());
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(FilterMethods, TheListFormReportsFailuresAndGivesEmpty) {
  // A Null input with ALL makes the list form fail softly. It returns Empty, writes a single "
  // Error ... Routine : Do_DeCodeFilterA" line to the response and adds exactly one event.
  EXPECT_TRUE(call(u"Do_DeCodeFilterA", {Variant(Null{}), Variant(u"ALL")}).isEmpty());
  const std::u16string response = site.takeResponse();
  EXPECT_TRUE(response.starts_with(u" Error ")) << test::u8(response);
  EXPECT_TRUE(response.ends_with(u" Routine : Do_DeCodeFilterA")) << test::u8(response);
  EXPECT_EQ(site.page().events().size(), 1u);
}

TEST_F(FilterMethods, TheOtherFormsPassFailuresOn) {
  // These forms let the ScriptError escape and leave the response empty. The unbalanced "a(b"
  // carries the number err::RegexSyntax.
  EXPECT_THROW(call(u"Do_DeCodeFilter", {Variant(Null{}), Variant(u"ALL")}), ScriptError);
  try {
    call(u"Do_execRE", {Variant(u"a(b"), Variant(u""), Variant(u"x")});
    ADD_FAILURE() << "a malformed pattern was accepted";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::RegexSyntax);
  }
  EXPECT_THROW(call(u"ContentFilter", {Variant(u"<b>x</b>"), Variant(u"<(>"), Variant(u"")}),
               ScriptError);
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(FilterMethods, ExecReplacesEveryMatchIgnoringCase) {
  // Case is ignored, so the pattern's X also matches the lowercase x. Both matches are replaced:
  // "a12xb3X" becomes "a[12]b[3]".
  EXPECT_EQ(call(u"Do_execRE", {Variant(u"(\\d+)X"), Variant(u"[$1]"), Variant(u"a12xb3X")}).str(),
            u"a[12]b[3]");
}

TEST_F(FilterMethods, ContentFilterCases) {
  // For ContentFilter, a name written as "<b>" comes back in args[1] as "b". It matches <B>, </b>
  // and also <br>, so "<B>x</b><br>" becomes "*x**". The uppercase "ALL" replaces <p> and </P> but
  // leaves "<br\n>", whose tag holds a newline. The lowercase "all" and the unclosed "<p" return
  // Empty. Plain text with an empty name empties all three values, and "a > b" under ALL empties
  // the content.
  struct Case {
    Variant content, name, replace;
    Variant result, contentAfter, nameAfter;
  } cases[] = {
      {Variant(u"plain text"), Variant(u""), Variant(u""), Variant(u""), Variant(u""),
       Variant(u"")},
      {Variant(u"<b>x</b>"), Variant(u"<b>"), Variant(u""), Variant(u"x"), Variant(u"<b>x</b>"),
       Variant(u"b")},
      {Variant(u"<p>a</P>\n<br\n>"), Variant(u"ALL"), Variant(u"|"), Variant(u"|a|\n<br\n>"),
       Variant(u"<p>a</P>\n<br\n>"), Variant(u"ALL")},
      {Variant(u"<B>x</b><br>"), Variant(u"<b>"), Variant(u"*"), Variant(u"*x**"),
       Variant(u"<B>x</b><br>"), Variant(u"b")},
      {Variant(u"<p>a</p>"), Variant(u"all"), Variant(u""), Variant(), Variant(u"<p>a</p>"),
       Variant(u"all")},
      {Variant(u"a > b"), Variant(u"ALL"), Variant(u"x"), Variant(u""), Variant(u""),
       Variant(u"ALL")},
      {Variant(u"<p>a</p>"), Variant(u"<p"), Variant(u""), Variant(), Variant(u"<p>a</p>"),
       Variant(u"<p")},
  };
  for (const Case& c : cases) {
    std::vector<Variant> args{c.content, c.name, c.replace};
    const Variant result = site.call(u"ContentFilter", args);
    EXPECT_TRUE(result.sameAs(c.result))
        << test::u8(c.content) << " / " << test::u8(c.name) << ": " << test::u8(result);
    // Besides the return value, each case checks what the call left in the content and name
    // arguments.
    EXPECT_TRUE(args[0].sameAs(c.contentAfter)) << test::u8(args[0]);
    EXPECT_TRUE(args[1].sameAs(c.nameAfter)) << test::u8(args[1]);
  }
}

}  // namespace
}  // namespace vaxor
