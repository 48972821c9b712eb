#pragma once
// The cleaning filters written as the regular-expression patterns their steps stand for, run by
// the engine with case ignored and global replacement: what the hand-written scans of the
// filters must agree with (the equivalence tests and the filters' fuzzing harness).

#include <string>
#include <string_view>
#include <vector>

#include "host/regexp/regexp.h"

namespace vaxor::test {

struct LiteralStep {
  std::u16string_view pattern;
  std::u16string_view replacement;
};

constexpr std::u16string_view kBrMark = u"〈〈〈〈〈〈〈〈〈〈ＢＲ〉〉〉〉〉〉〉〉〉〉";
constexpr std::u16string_view kPMark = u"〈〈〈〈〈〈〈〈〈〈Ｐ〉〉〉〉〉〉〉〉〉〉";
constexpr std::u16string_view kPEndMark = u"〈〈〈〈〈〈〈〈〈〈／Ｐ〉〉〉〉〉〉〉〉〉〉";

// Each filter as the literal patterns of its steps; none for a name that is no filter.
inline std::vector<LiteralStep> literalSteps(std::u16string_view name) {
  const auto tag = [](std::u16string_view pattern) { return LiteralStep{pattern, u""}; };
  if (name == u"SPACE") return {{u"\\\\s+", u""}, {u"\u3000", u"\u3000\u3000"}};
  if (name == u"ENTER") return {{u"\\\\s+", u" "}, {u"\u3000", u" "}};
  if (name == u"ONC" || name == u"A") return {tag(u"</?a[^>]*>")};
  if (name == u"REMARK") return {tag(u"<!--[^>]*-->")};
  if (name == u"SPAN") return {tag(u"</?span[^>]*>")};
  if (name == u"SCRIPT") {
    return {tag(u"<script.*?>(.|\\n)*?</script>"), tag(u"<NOSCRIPT.*?>(.|\\n)*?</NOSCRIPT>")};
  }
  if (name == u"IFRAME") return {tag(u"</?iframe[^>]*>")};
  if (name == u"TABLE") {
    return {tag(u"</?table[^>]*>"), tag(u"</?tr[^>]*>"), tag(u"</?th[^>]*>"), tag(u"</?td[^>]*>")};
  }
  if (name == u"CLASS") return {{u"(<[^>]+) class=[^ |^>]*([^>]*>)", u"$1 $2"}};
  if (name == u"STYLE") return {{u"(<[^>]+) style=\"[^\"]*\"([^>]*>)", u"$1 $2"}};
  if (name == u"XML") return {tag(u"<\\\\?xml[^>]*>")};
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
  if (name == u"NBSP") return {tag(u"&nbsp")};
  if (name == u"ENGLISH") return {tag(u"[A-Za-z]*>")};
  if (name == u"NUMBER") return {tag(u"[0-9]*>")};
  if (name == u"OBJECT") {
    return {tag(u"</?object[^>]*>"), tag(u"</?param[^>]*>"), tag(u"</?embed[^>]*>")};
  }
  if (name == u"ALL") return {tag(u"</?[\\?A-Za-z]+[^>]*>")};
  if (name == u"CONTENT") {
    return {{u"<br[^>]*>", kBrMark},    {u"<p[^>]*>", kPMark}, {u"</p[^>]*>", kPEndMark},
            tag(u"</?[A-Za-z]+[^>]*>"), {kBrMark, u"<br>"},    {kPMark, u"<p>"},
            {kPEndMark, u"</p>"}};
  }
  return {};
}

inline std::u16string runLiteral(std::u16string text, const std::vector<LiteralStep>& steps) {
  for (const LiteralStep& step : steps) {
    text = regex::compile(step.pattern, {.ignoreCase = true, .global = true})
               ->replace(text, step.replacement);
  }
  return text;
}

}  // namespace vaxor::test
