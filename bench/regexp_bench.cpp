// Global replacement over HTML pages of 1 MiB and 10 MiB: the time per byte should stay the
// same (linear in the input), with the compiled pattern coming from the cache each time.

#include <benchmark/benchmark.h>

#include "host/regexp/regexp.h"

namespace {

using vaxor::regex::compile;
using vaxor::regex::Flags;

constexpr Flags kCleaning{.ignoreCase = true, .global = true};

// A news page: paragraphs of Chinese text with markup, a script element every so often.
std::u16string page(std::size_t mebibytes) {
  const std::u16string paragraph =
      u"<p class=\"txt\">\u65b0\u534e\u793e\u5317\u4eac\u7535 <a href=\"/html/2008/12.html\">"
      u"\u8be6\u7ec6\u5185\u5bb9</a>&nbsp;\u3000\u3000\u6587\u5b57 text <br/>\r\n</p>\r\n";
  const std::u16string script = u"<SCRIPT type=\"text/javascript\">var a = 1 < 2;\r\n</script>\r\n";
  std::u16string out;
  const std::size_t size = mebibytes << 19;  // code units: two bytes each
  out.reserve(size + paragraph.size());
  for (std::size_t n = 0; out.size() < size; ++n) out += n % 20 == 19 ? script : paragraph;
  return out;
}

void replaceAll(benchmark::State& state, std::u16string_view pattern) {
  const std::u16string html = page(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(compile(pattern, kCleaning)->replace(html, u""));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size() * 2));
}

void StripTags(benchmark::State& state) {
  replaceAll(state, u"<[^>]*>");
}
void StripScriptsLazyGroup(benchmark::State& state) {
  replaceAll(state, u"<script(.|\\n)*?</script>");
}
void KeepGroups(benchmark::State& state) {
  const std::u16string html = page(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        compile(u"<a href=\"([^\"]*)\">(.*?)</a>", kCleaning)->replace(html, u"[$2]($1)"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size() * 2));
}

BENCHMARK(StripTags)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(StripScriptsLazyGroup)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepGroups)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
