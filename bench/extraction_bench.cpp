// The collector's extraction primitives on list and article pages: getincdata over a page of
// 1 MiB as fetched (throughput in code-page-936 bytes), and every primitive on one and on ten
// times the text, well-formed and made of markers that never close, to show linear growth.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "collector/fetched_text.h"
#include "collector/markers.h"
#include "collector/wildcards.h"
#include "host/encoding.h"

namespace {

using namespace vaxor::collector;

// Large buffers stay in the process, so that the two sizes compare the work and not the first
// touch of freshly mapped pages (as in html_filters_bench).
[[maybe_unused]] const bool kMemoryKept = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

// A list page: items in div elements, each with a link, a date and a summary.
std::u16string listPage(std::size_t units) {
  std::u16string page = u"<html><body><ul class=\"list\">\r\n";
  for (std::size_t n = 0; page.size() < units; ++n) {
    const std::u16string number = vaxor::fromUtf8(std::to_string(n));
    page += u"<div class=\"item\"><a href=\"/news/2008/" + number +
            u".html\" target=\"_blank\">国内新闻第" + number +
            u"条：各地加快推进重点项目建设</a><span>2008-03-05</span>\r\n"
            u"<p>新华社北京电 记者从有关部门获悉，今年以来投资保持较快增长。</p></div>\r\n";
  }
  return page + u"</ul></body></html>";
}

std::u16string unclosed(std::size_t units) {
  std::u16string text;
  while (text.size() < units) text += u"<div class=\"item\"><b>";
  return text;
}

void GetincdataPage(benchmark::State& state) {
  const std::u16string page = listPage(1u << 19);  // about 1 MiB in code page 936
  const std::size_t bytes = vaxor::encodeText(page, "gb2312").size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        getincdata(u"<div class=\"item\"><get_src>", u"</div><get_src>", page, u"<get_src>"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(GetincdataPage)->Unit(benchmark::kMicrosecond);

enum Primitive {
  kGetincdata,
  kReplaceincdata,
  kGuideListRange,
  kGuideFilter,
  kRemoveBlock,
  kExpressionSafe,
  kFiltrate,
  kQueryEncode,
  kPrimitives
};

const char* const kNames[] = {"getincdata", "replaceincdata", "GuideGetListRange",
                              "GuideGetFilter", "Do_execR", "MakeExpressionSafeString",
                              "filtrate", "query encoding"};

void run(Primitive p, const std::u16string& text) {
  switch (p) {
    case kGetincdata:
      benchmark::DoNotOptimize(getincdata(u"<div class=\"item\"><get_src>", u"</div><get_src>",
                                          text, u"<get_src>"));
      break;
    case kReplaceincdata:
      benchmark::DoNotOptimize(replaceincdata(u"<span>[******]</span>", u"", text, u"[******]"));
      break;
    case kGuideListRange:
      benchmark::DoNotOptimize(guideListRange(text, u"<ul class=\"list\">", u"</ul>"));
      break;
    case kGuideFilter:
      benchmark::DoNotOptimize(guideFilter(text, u"<a href=", u"</a>"));
      break;
    case kRemoveBlock:
      benchmark::DoNotOptimize(removeBlock(u"<ul", u"</ul>", text));
      break;
    case kExpressionSafe:
      benchmark::DoNotOptimize(expressionSafe(text));
      break;
    case kFiltrate:
      benchmark::DoNotOptimize(filtrate(text));
      break;
    case kQueryEncode:
      benchmark::DoNotOptimize(queryEncode(text));
      break;
    case kPrimitives:
      break;
  }
}

// Argument 0: the primitive; argument 1: the size in units of 512 KiB of text.
void Primitives(benchmark::State& state, bool broken) {
  const auto p = static_cast<Primitive>(state.range(0));
  const std::size_t units = static_cast<std::size_t>(state.range(1)) << 18;
  const std::u16string text = broken ? unclosed(units) : listPage(units);
  for (auto _ : state) run(p, text);
  state.SetLabel(kNames[p]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}

void ListPage(benchmark::State& state) { Primitives(state, false); }
void UnclosedMarkers(benchmark::State& state) { Primitives(state, true); }

void everyPrimitiveAtTwoSizes(benchmark::internal::Benchmark* b) {
  for (int64_t p = 0; p < kPrimitives; ++p) {
    for (int64_t scale : {1, 10}) b->Args({p, scale});
  }
}
BENCHMARK(ListPage)->Apply(everyPrimitiveAtTwoSizes)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(UnclosedMarkers)
    ->Apply(everyPrimitiveAtTwoSizes)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

}  // namespace
