// Cutting short titles to width, as the list renderers do for every item they write: through
// the C++ form they call and through the page-facing method with its untyped arguments.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/text_helpers.h"
#include "frame/text_helpers_methods.h"

namespace {

// Titles as a news site has them: mostly Chinese, some with Latin words, digits, entities.
std::vector<std::u16string> titles() {
  const std::u16string_view samples[] = {
      u"国务院常务会议部署进一步扩大内需促进经济增长",
      u"2008年北京奥运会圆满闭幕",
      u"专家解读：&quot;新政&quot;对楼市影响几何",
      u"NBA总决赛 湖人 vs 凯尔特人",
      u"关于举办第三届“科技之光”摄影大赛的通知",
      u"Windows 7 正式发布",
      u"教育部：高考成绩6月25日前公布",
      u"&lt;图&gt;春运首日客流平稳",
      u"短标题",
      u"本站启用新域名 www.example.com&nbsp;敬请关注",
  };
  std::vector<std::u16string> out;
  for (int copy = 0; copy < 100; ++copy) {
    for (std::u16string_view s : samples) out.emplace_back(s);
  }
  return out;
}

void GotTopicHotPath(benchmark::State& state) {
  const std::vector<std::u16string> all = titles();
  for (auto _ : state) {
    for (const std::u16string& title : all) {
      benchmark::DoNotOptimize(vaxor::frame::gotTopic(title, 24, u"..."));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}
BENCHMARK(GotTopicHotPath);

void GotTopicMethod(benchmark::State& state) {
  const std::vector<std::u16string> all = titles();
  vaxor::frame::Frame frame;
  vaxor::frame::TextHelpers helpers(frame);
  const vaxor::Variant width(24);
  const vaxor::Variant suffix(u"...");
  for (auto _ : state) {
    for (const std::u16string& title : all) {
      vaxor::Variant str(title);
      benchmark::DoNotOptimize(helpers.Zolf_gotTopic(str, width, suffix));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}
BENCHMARK(GotTopicMethod);

}  // namespace
