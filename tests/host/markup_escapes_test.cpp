// Values escaped for the place they stand in: well-formed values pass unchanged, and nothing a
// value holds can end its attribute or string early.

#include "host/markup_escapes.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/text.h"

namespace vaxor {
namespace {

// Each case names its context so a failure shows which escape function produced the wrong text.
TEST(MarkupEscapes, EachPlaceHasItsOwnEscapes) {
  using Escape = std::function<std::u16string(std::u16string_view)>;
  struct Case {
    const char* place;
    Escape escape;
    std::u16string value;
    std::u16string expected;
  };
  const Escape attribute = attributeText, unquoted = unquotedAttributeText, text = plainText,
               script = [](std::u16string_view v) { return scriptStringText(v); };
  // Every escape keeps ordinary values unchanged. For example, "&" stays in attribute text and
  // plain text, since only characters that could end the value are replaced.
  const Case cases[] = {
      // Well-formed values come out as they went in.
      {"attribute", attribute, u"#FF0000", u"#FF0000"},
      {"attribute", attribute, u"/news/2008/a.html?x=1&y=2", u"/news/2008/a.html?x=1&y=2"},
      {"unquoted", unquoted, u"http://example.com/a.asp?id=3&p=2",
       u"http://example.com/a.asp?id=3&p=2"},
      {"text", text, u"王立 & 许芸", u"王立 & 许芸"},
      {"script", script, u"新闻中心 (2008)", u"新闻中心 (2008)"},
      // What would end the place becomes a reference or an escape.
      {"attribute", attribute, u"red' onmouseover='x()", u"red&#39; onmouseover=&#39;x()"},
      {"attribute", attribute, u"a\"><script>", u"a&quot;&gt;&lt;script&gt;"},
      {"unquoted", unquoted, u"x.html onclick=y()", u"x.html%20onclick=y()"},
      {"unquoted", unquoted, u"a>b`c\td", u"a&gt;b&#96;c%09d"},
      {"text", text, u"<img src=x onerror=y()>", u"&lt;img src=x onerror=y()&gt;"},
      {"script", script, u"S\\');x(31);//", u"S\\\\\\');x(31);//"},
      {"script", script, u"a\r\nb\u2028c", u"a\\r\\nb\\u2028c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.escape(c.value), c.expected) << c.place << ": " << test::u8(c.value);
  }
}

// http and https in any letter case are linkable, and so are relative, root-relative and
// protocol-relative addresses. Other schemes are refused even when a leading space, a tab inside
// the name or a colon written as a reference hides them.
TEST(MarkupEscapes, OnlyAddressesOfTheWebBecomeLinks) {
  const struct {
    std::u16string address;
    bool linkable;
  } cases[] = {
      {u"http://www.example.com/", true}, {u"HTTPS://example.com/a", true},
      {u"/news/index.html", true},        {u"news/a.html", true},
      {u"//cdn.example.com/x", true},     {u"a.asp?x=1&y=2", true},
      {u"javascript:alert(1)", false},    {u" JavaScript:alert(1)", false},
      {u"java\tscript:alert(1)", false},  {u"javascript&#58;alert(1)", false},
      {u"data:text/html,<b>", false},     {u"vbscript:x", false},
      {u"mailto:a@example.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isLinkableAddress(c.address), c.linkable) << test::u8(c.address);
  }
  // outsideLink writes the address as unquoted attribute text, so its space becomes %20, and it
  // opens the link in a new window.
  EXPECT_EQ(outsideLink(u"http://a.example.com/b c", u"名"),
            u"<a href=http://a.example.com/b%20c target=_blank>名</a>");
  // For a refused address only the label comes back, with no link around it.
  EXPECT_EQ(outsideLink(u"javascript:alert(1)", u"名"), u"名");
}

}  // namespace
}  // namespace vaxor
