// The cleaning filters on harvested markup. Each filter runs most of its steps by hand-written
// scans that must find exactly what the regular-expression patterns they stand for find: on
// inputs short enough for the engine, the harness checks the filter against those patterns.
// Also the lists of filters, ContentFilter's short-tag form and the stored-text tag guard.

#include <cstdlib>
#include <string>

#include "host/encoding.h"
#include "host/script_error.h"
#include "markup/html_filters.h"
#include "markup/tag_guard.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/support/filter_patterns.h"

using namespace vaxor;

namespace {

// Longer texts run the filters only: the engine's backtracking is what the scans avoid.
constexpr std::size_t kCompared = 2048;

// The literal form, or nullopt when the engine gives up (error 28) on the input.
std::optional<std::u16string> literal(const std::u16string& text,
                                      const std::vector<test::LiteralStep>& steps) {
  try {
    return test::runLiteral(text, steps);
  } catch (const ScriptError&) {
    return std::nullopt;
  }
}

void checkFilter(const std::u16string& text, std::u16string_view name, bool escapeLessThan) {
  const markup::HtmlFilter filter = *markup::htmlFilterNamed(name);
  const std::u16string cleaned =
      markup::applyHtmlFilter(text, filter, {.escapeRemainingLessThan = escapeLessThan});
  if (text.size() > kCompared) return;
  std::vector<test::LiteralStep> steps = test::literalSteps(name);
  if (escapeLessThan && filter == markup::HtmlFilter::All) steps.push_back({u"[<]", u"&lt;"});
  auto expected = literal(text, steps);
  if (expected && *expected != cleaned) std::abort();
}

void checkShortTags(const std::u16string& text, const std::u16string& replacement) {
  const std::u16string replaced = markup::replaceShortTags(text, replacement);
  if (text.size() > kCompared) return;
  auto expected = literal(text, {{u"<.*?>", replacement}});
  if (expected && *expected != replaced) std::abort();
}

// No tag of the expander survives the guard.
void checkTagGuard(const std::u16string& text) {
  const std::u16string guarded = markup::neutralizeTags(text);
  for (std::u16string_view tag :
       {u"[zolt]", u"[/zolt]", u"[vaxor]", u"[/vaxor]", u"[vaxorec]", u"[/vaxorec]", u"[vaxorc]",
        u"[/vaxorc]", u"[vaxoru]", u"[/vaxoru]", u"[vaxcu]", u"[/vaxcu]", u"[vaxeccu]",
        u"[/vaxeccu]", u"[ShowSiteMap]"}) {
    if (guarded.find(tag) != std::u16string::npos) std::abort();
  }
}

}  // namespace

VAXOR_FUZZ_HARNESS(html_filters) {
  fuzz::FuzzInput in(input);
  const uint8_t choice = in.byte();
  const auto& names = markup::htmlFilterNames();
  if (choice < 0xE0) {
    const std::u16string text = fromUtf8(in.rest());
    checkFilter(text, names[choice % names.size()], choice & 0x80);
  } else if (choice < 0xF0) {
    const std::u16string list = fromUtf8(in.part());
    (void)markup::applyHtmlFilterList(fromUtf8(in.rest()), list, {});
  } else if (choice < 0xF8) {
    const std::u16string replacement = fromUtf8(in.part());
    checkShortTags(fromUtf8(in.rest()), replacement);
  } else {
    checkTagGuard(fromUtf8(in.rest()));
  }
}
