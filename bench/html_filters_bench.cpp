// The cleaning filters on code-page-936 news pages: the collector's usual list on a page of
// 1 MiB (throughput in bytes of the page as fetched), and every filter on one and on ten times
// the text, ordinary and made of unterminated markup, to show that the time grows linearly.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "host/encoding.h"
#include "markup/html_filters.h"

namespace {

// The buffers of a page of several MiB are tens of MB, more once a step lengthens the text,
// which is above glibc's mapping threshold: by default every call maps fresh pages and returns
// them, and in a virtual machine the first touch of a page can cost more than the filtering done
// on it, while the smaller runs reuse the heap. Keeping freed memory in the process makes the ratio
// of the two sizes measure the filters; VAXOR_BENCH_DEFAULT_MALLOC=1 shows the default.
const bool kMemoryKept = [] {
  if (std::getenv("VAXOR_BENCH_DEFAULT_MALLOC")) return false;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

using vaxor::markup::applyHtmlFilter;
using vaxor::markup::applyHtmlFilterList;

// One story of a news page: navigation, a script, a table of related links and paragraphs of
// text indented with ideographic spaces.
std::u16string story(std::size_t n) {
  const std::u16string number = vaxor::fromUtf8(std::to_string(n));
  return u"<div class=\"nav\" style=\"float:left\"><a href=\"/news/" + number +
         u".html\" target=\"_blank\">国内新闻</a>&nbsp;|&nbsp;<a href=\"/world/\">国际新闻</a>"
         u"</div>\r\n<script type=\"text/javascript\">\r\nvar id = " +
         number +
         u"; if (id < 3) { document.write('<img src=\"/ad.gif\">'); }\r\n</script>\r\n"
         u"<table width=\"100%\" border=\"0\"><tr><td class=\"t\"><font color=\"red\">"
         u"相关链接</font></td></tr></table>\r\n"
         u"<p>\u3000\u3000新华社北京电 记者从有关部门获悉，今年以来各地加快推进重点项目建设，"
         u"投资保持较快增长。&nbsp;专家表示，下一阶段将继续扩大有效投资。</p>\r\n"
         u"<p style=\"text-indent:2em\">\u3000\u3000“我们将进一步优化服务。”负责人说，"
         u"全年目标有望提前完成——这是第" +
         number + u"期报道。<br/>\r\n<!-- 编辑：张三 --></p>\r\n";
}

// A page whose code-page-936 form has at least `bytes` bytes.
std::u16string newsPage(std::size_t bytes) {
  std::u16string page =
      u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
      u"<title>新闻中心</title><style>p { margin: 0 }</style></head><body>\r\n";
  std::size_t size = vaxor::encodeText(page, "gb2312").size();
  for (std::size_t n = 0; size < bytes; ++n) {
    const std::u16string s = story(n);
    size += vaxor::encodeText(s, "gb2312").size();
    page += s;
  }
  return page + u"</body></html>";
}

// Markup that never closes: openings without ">", elements without closing tags, a tag that
// runs on for the whole text and long runs of letters before no ">".
std::u16string unterminated(std::size_t units) {
  const std::u16string chunk =
      u"<a<script<noscript<!--<p class=x style=\"<o:p<?xml<\\xml<b abcdefghijklmnop 0123";
  std::u16string text;
  text.reserve(units + chunk.size());
  while (text.size() < units) text += chunk;
  return text;
}

void CollectorList(benchmark::State& state) {
  const std::u16string page = newsPage(1u << 20);
  const std::size_t bytes = vaxor::encodeText(page, "gb2312").size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(applyHtmlFilterList(page, u"SCRIPT,ALL,NBSP,SPACE"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(CollectorList)->Unit(benchmark::kMillisecond);

// Argument 0: the filter's place in the table; argument 1: the size in units of 512 KiB. Both
// sizes exceed the second-level cache, so that the ratio of their times shows the work.
void OneFilter(benchmark::State& state, bool broken) {
  const std::u16string_view name =
      vaxor::markup::htmlFilterNames()[static_cast<std::size_t>(state.range(0))];
  const std::size_t size = static_cast<std::size_t>(state.range(1)) << 19;
  const std::u16string text = broken ? unterminated(size / 2) : newsPage(size);
  const vaxor::markup::HtmlFilter filter = *vaxor::markup::htmlFilterNamed(name);
  for (auto _ : state) benchmark::DoNotOptimize(applyHtmlFilter(text, filter));
  state.SetLabel(vaxor::toUtf8(name) + (kMemoryKept ? "" : " (default malloc)"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}

void NewsPage(benchmark::State& state) {
  OneFilter(state, false);
}
void UnterminatedMarkup(benchmark::State& state) {
  OneFilter(state, true);
}

void everyFilterAtTwoSizes(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < vaxor::markup::htmlFilterNames().size(); ++i) {
    for (int64_t scale : {1, 10}) b->Args({static_cast<int64_t>(i), scale});
  }
}
BENCHMARK(NewsPage)->Apply(everyFilterAtTwoSizes)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(UnterminatedMarkup)
    ->Apply(everyFilterAtTwoSizes)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

}  // namespace
