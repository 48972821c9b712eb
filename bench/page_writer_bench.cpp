// The page writer as the publishers drive it: 10,000 pages of 30 KB in code page 936 per round,
// a hundred pages to a folder, through the C++ form with the stamp, the progress line and the
// "fpath" list, without FTP. Target: 20,000 pages a second. Run once on the disk (a folder below
// the system's temporary folder) and once in memory (/dev/shm), since the file system's own cost
// of creating and renaming files is most of it; the encoding alone is measured beside.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/objects.h"
#include "component/parts.h"
#include "host/encoding.h"
#include "host/local/local_page.h"

namespace {

using namespace vaxor;

constexpr int kPages = 10000;
constexpr int kPagesPerFolder = 100;
constexpr std::size_t kPageBytes = 30 * 1024;

// A news page of about kPageBytes in code page 936: Chinese paragraphs with markup.
std::u16string pageText() {
  const std::u16string paragraph =
      u"<p class=\"txt\">新华社北京电 <a href=\"/html/2008/12.html\">详细内容</a>&nbsp;　　"
      u"发布系统的静态页面 text 2008-05-03<br/>\r\n</p>\r\n";
  const std::size_t paragraphBytes = encodeText(paragraph, kDefaultCharset).size();
  std::u16string text = u"<html><head><title>新闻</title></head><body>\r\n";
  for (std::size_t bytes = 0; bytes + paragraphBytes < kPageBytes; bytes += paragraphBytes) {
    text += paragraph;
  }
  return text + u"</body></html>";
}

class TemporaryRoot {
 public:
  explicit TemporaryRoot(const std::filesystem::path& parent) {
    std::string pattern = (parent / "vaxor-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryRoot() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void writePages(benchmark::State& state, const std::filesystem::path& parent) {
  TemporaryRoot root(parent);
  if (root.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  ObjectFactory factory;
  app::registerAllObjects(factory);
  LocalPageSettings settings;
  settings.webRoot = root.path();
  settings.siteFolder = root.path();
  settings.syslog = false;
  LocalPage page(factory, settings);
  auto component =
      std::dynamic_pointer_cast<component::Zolcode4>(page.createObject(u"vaxor.zolcode4"));
  output::PageWriter& writer = component->parts().publishing.writer;

  std::u16string text = pageText();
  std::vector<std::u16string> paths;
  for (int i = 0; i < kPages; ++i) {
    paths.push_back(u"/html/" + fromUtf8(std::to_string(i / kPagesPerFolder)) + u"/" +
                    fromUtf8(std::to_string(i)) + u".html");
  }
  for (auto _ : state) {
    for (const auto& path : paths) {
      std::u16string fpath = path;
      writer.writeToHtml(fpath, text);
    }
    state.PauseTiming();
    page.response().Clear();
    page.sink().clear();
    page.session().set(u"fpath", Variant(u""));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPages);
  state.SetBytesProcessed(state.iterations() * kPages *
                          static_cast<int64_t>(encodeText(text, kDefaultCharset).size()));
}

void BM_WritePagesOnDisk(benchmark::State& state) {
  writePages(state, std::filesystem::temp_directory_path());
}

void BM_WritePagesInMemory(benchmark::State& state) {
  if (!std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  writePages(state, "/dev/shm");
}

void BM_EncodePage(benchmark::State& state) {
  std::u16string text = pageText();
  for (auto _ : state) benchmark::DoNotOptimize(encodeText(text, kDefaultCharset));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_WritePagesOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePagesInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePage)->Unit(benchmark::kMicrosecond);

}  // namespace
