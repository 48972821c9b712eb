// Word segmentation with a site's full dictionary: loading the dictionary from the site
// database (without the process cache) and SplitMM over a text, line by line as articles are
// cut. bench/segment-vs-jieba makes the site and the text and runs this beside jieba.
//
//   VAXOR_BENCH_SITE  a site folder made by vaxor init (its data/site.db is read)
//   VAXOR_BENCH_TEXT  a UTF-8 text file, one paragraph a line

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/db/connection.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "segment/lexicon_cache.h"
#include "segment/segmenter.h"

namespace {

using namespace vaxor;

std::shared_ptr<db::Connection> siteConnection() {
  const char* site = std::getenv("VAXOR_BENCH_SITE");
  if (!site) return nullptr;
  auto connection = std::make_shared<db::Connection>();
  connection->setSiteFolder(site);
  connection->open(u"Driver=SQLite;Database=data/site.db");
  return connection;
}

std::vector<std::u16string> textLines(std::size_t& bytes) {
  const char* file = std::getenv("VAXOR_BENCH_TEXT");
  if (!file) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str().size();
  return rt::Split(fromUtf8(all.str()), u"\n");
}

void BM_DictionaryLoad(benchmark::State& state) {
  const auto connection = siteConnection();
  if (!connection) {
    state.SkipWithError("set VAXOR_BENCH_SITE to a site folder (see bench/segment-vs-jieba)");
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    segment::Lexicon lexicon = segment::readLexicon(*connection);
    rows = lexicon.wordRows();
    benchmark::DoNotOptimize(lexicon);
  }
  state.counters["words"] = static_cast<double>(rows);
}
BENCHMARK(BM_DictionaryLoad)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SplitMM(benchmark::State& state) {
  const auto connection = siteConnection();
  std::size_t bytes = 0;
  const std::vector<std::u16string> lines = textLines(bytes);
  if (!connection || lines.empty()) {
    state.SkipWithError("set VAXOR_BENCH_SITE and VAXOR_BENCH_TEXT (see bench/segment-vs-jieba)");
    return;
  }
  segment::Dictionaries dictionaries;
  dictionaries.add(segment::lexiconOf(*connection));
  std::size_t words = 0;
  for (auto _ : state) {
    words = 0;
    for (const std::u16string& line : lines) {
      std::u16string text = line;
      const std::u16string cut = segment::segmentText(dictionaries, text, 2);
      words += static_cast<std::size_t>(std::count(cut.begin(), cut.end(), u' '));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_SplitMM)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
