// Long page texts must neither crash nor recurse deeply: they either give the right result or
// fail with the documented error. How fast they go is measured in the benchmark.

#include <gtest/gtest.h>

#include "host/regexp/regexp.h"
#include "host/script_error.h"

namespace vaxor::regex {
namespace {

constexpr Flags kCleaning{.ignoreCase = true, .global = true};

// `size` code units of text in lines, with a character outside the BMP now and then.
std::u16string text(std::size_t size) {
  std::u16string out;
  out.reserve(size + 64);
  while (out.size() < size) out += u"\u65b0\u95fb text line \U0001F600 <b>bold</b>\r\n";
  out.resize(size);
  return out;
}

int32_t errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.number();
  }
  return 0;
}

TEST(RegexLongInput, TagsAreStrippedFromTenMegabytes) {
  const std::u16string page = text(10 << 20);
  const std::u16string clean = compile(u"<[^>]*>", kCleaning)->replace(page, u"");
  EXPECT_EQ(clean.find(u'<'), std::u16string::npos);
  EXPECT_LT(clean.size(), page.size());
}

TEST(RegexLongInput, LazyGroupRemovesAOneMegabyteScriptElement) {
  const std::u16string page = u"before<SCRIPT type=\"x\">" + text(1 << 20) + u"</script>after";
  EXPECT_EQ(compile(u"<script(.|\\n)*?</script>", kCleaning)->replace(page, u""), u"beforeafter");
  EXPECT_EQ(compile(u"<script[^>]*>[\\s\\S]*?</script>", kCleaning)->replace(page, u""),
            u"beforeafter");
}

TEST(RegexLongInput, UnterminatedElementsOverTenMegabytesFailCleanly) {
  const std::u16string page = u"<script>" + text(10 << 20);
  // A lazy single-character repetition needs no backtracking room: no match, no error.
  EXPECT_EQ(compile(u"<script[\\s\\S]*?</script>", kCleaning)->replace(page, u""), page);
  // A lazy group keeps a choice point per character: ten million of them exceed the limit.
  EXPECT_EQ(errorOf([&] { compile(u"<script(.|\\n)*?</script>", kCleaning)->test(page); }),
            OutOfStackSpace);
}

TEST(RegexLongInput, CatastrophicBacktrackingFailsCleanly) {
  const std::u16string subject = std::u16string(40, u'a') + u"!";
  EXPECT_EQ(errorOf([&] { compile(u"^(a|a)*$", {})->test(subject); }), OutOfStackSpace);
}

TEST(RegexLongInput, ManyNestedTagsOverTenMegabytes) {
  std::u16string page;
  page.reserve(10 << 20);
  while (page.size() < (10u << 20)) page += u"<div><span><<a ";
  const auto matches = compile(u"<[^<>]*>", kCleaning)->execute(page);
  EXPECT_GT(matches.size(), 1000u);
}

}  // namespace
}  // namespace vaxor::regex
