// Every filter finishes on ten mebibytes of unterminated and nested markup, the input on which
// backtracking patterns take quadratic time or run out of stack. How long it takes is measured
// in bench/html_filters_bench.cpp.

#include <gtest/gtest.h>

#include <string>

#include "markup/html_filters.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

// Ten mebibytes counted in UTF-16 code units: 10 << 20 = 10,485,760.
constexpr std::size_t kSize = 10u << 20;

// Appends whole copies of chunk until the text reaches kSize, so the length is kSize rounded up to
// a multiple of chunk.size(), plus tail; the reservation covers that overshoot, so the loop never
// reallocates.
std::u16string repeated(std::u16string_view chunk, std::u16string_view tail = u"") {
  std::u16string text;
  text.reserve(kSize + chunk.size() + tail.size());
  while (text.size() < kSize) text += chunk;
  text += tail;
  return text;
}

struct LongInput {
  const char* what;
  std::u16string text;
};

// Built once on first use and shared by both tests, since each text is about twenty mebibytes of
// char16_t.
const std::vector<LongInput>& longInputs() {
  static const std::vector<LongInput> inputs = {
      {"openings without any closing bracket",
       repeated(u"<a<script<noscript<!--<p class=x style=\"<o:p<?xml<\\xml<b \\s&nbsp\u3000abc12")},
      {"nested elements that are never closed",
       repeated(u"<div><span class=x style=\"a\"><script type=x><noscript><!--<a href=x><p>")},
      {"one tag spanning the whole text",
       u"<a" + repeated(u" class=x style=\"y\" <b <script\r", u"\n>")},
      {"a line of brackets and a run of letters",
       repeated(u"<<<<<<<<<<abcdefghijklmnopqrstuvwxyz0123456789", u"\n>")},
  };
  return inputs;
}

// Each filter may at most double the text; replaceShortTags with an empty replacement must not
// grow it at all.
TEST(FiltersOnLongInput, EveryFilterFinishes) {
  for (const LongInput& input : longInputs()) {
    for (std::u16string_view name : markup::htmlFilterNames()) {
      const std::u16string out =
          markup::applyHtmlFilter(input.text, *markup::htmlFilterNamed(name));
      EXPECT_LE(out.size(), 2 * input.text.size()) << input.what << ", " << test::u8(name);
    }
    EXPECT_LE(markup::replaceShortTags(input.text, u"").size(), input.text.size()) << input.what;
  }
}

// Two script elements holding 1 << 20 newlines each must go with their contents, leaving only the
// letters between them.
TEST(FiltersOnLongInput, ScriptElementsOfAMebibyteAreRemovedWhole) {
  std::u16string script = u"<script>";
  script.append(1u << 20, u'\n');
  script += u"</script>";
  const std::u16string text = u"a" + script + u"b" + script + u"c";
  EXPECT_EQ(markup::applyHtmlFilter(text, markup::HtmlFilter::Script), u"abc");
}

}  // namespace
}  // namespace vaxor
