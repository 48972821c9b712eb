// Article search on the generated site of 100,000 articles (vaxor init --articles 100000): the
// full-text index against a LIKE '%...%' scan of the same query, side by side. Each benchmark
// runs one search per repetition; the p95 lines are the 95th percentile of wall and processor
// time over the repetitions.
//   build/bench/search_bench --benchmark_counters_tabular=true
// VAXOR_BENCH_ARTICLES overrides the number of articles.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/init_command.h"
#include "host/db/connection.h"
#include "host/encoding.h"
#include "search/fts_index.h"
#include "search/scan_index.h"

namespace vaxor {
namespace {

int64_t articleCount() {
  const char* n = std::getenv("VAXOR_BENCH_ARTICLES");
  return n ? std::atoll(n) : 100000;
}

// The generated site, made once for the run and removed at exit.
class BenchSite {
 public:
  BenchSite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-search-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    folder_ = root_ / "site";
    std::ostringstream out, err;
    cli::CommandLine commands("vaxor init");
    cli::addInitCommand(commands, out, err);
    if (commands.run({"init", folder_.string(), "--articles", std::to_string(articleCount())}, out,
                     err) != 0) {
      std::cerr << err.str();
      std::exit(1);
    }
    connection_.setSiteFolder(folder_);
    connection_.open(u"Driver=SQLite;Database=data/site.db");
    // Built here, as the site's first publishing run builds it, not in the first search.
    search::refreshSearchIndex(connection_);
  }
  ~BenchSite() {
    connection_.close();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  db::Connection& connection() { return connection_; }

 private:
  std::filesystem::path root_, folder_;
  db::Connection connection_;
};

BenchSite& site() {
  static BenchSite s;
  return s;
}

search::SearchQuery query(search::SearchField field, const char16_t* word,
                          std::vector<int64_t> classes = {}) {
  return {field, std::move(classes), word};
}

template <class Index>
void runSearch(benchmark::State& state, const search::SearchQuery& q) {
  Index index(site().connection());
  int64_t total = 0;
  for (auto _ : state) {
    search::SearchHits hits = index.find(q, 0, 20);
    total = hits.total;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["matches"] = static_cast<double>(total);
}

struct Fts : search::FtsIndex {
  explicit Fts(db::Connection& c) : search::FtsIndex(c.session()) {}
};
struct Scan : search::ScanIndex {
  explicit Scan(db::Connection& c) : search::ScanIndex(c) {}
};
void index(benchmark::State& state, const search::SearchQuery& q) { runSearch<Fts>(state, q); }
void like(benchmark::State& state, const search::SearchQuery& q) { runSearch<Scan>(state, q); }

double percentile95(const std::vector<double>& v) {
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
}

#define SEARCH_BENCH(name, Index, repetitions, ...)                                       \
  BENCHMARK_CAPTURE(Index, name, query(__VA_ARGS__))                             \
      ->Iterations(1)                                                                       \
      ->Repetitions(repetitions)                                                            \
      ->ComputeStatistics("p95", percentile95)                                              \
      ->ReportAggregatesOnly(true)                                                          \
      ->Unit(benchmark::kMillisecond)

using F = search::SearchField;
// Titles name one of 24 subjects: 铁路 stands in about 4,200 of them.
SEARCH_BENCH(title_railway, index, 200, F::Title, u"铁路");
SEARCH_BENCH(title_railway, like, 20, F::Title, u"铁路");
// One of 12 endings: about 8,300 titles.
SEARCH_BENCH(title_record, index, 200, F::Title, u"新高");
SEARCH_BENCH(title_record, like, 20, F::Title, u"新高");
// One class of 50 and its articles only.
SEARCH_BENCH(title_railway_class, index, 200, F::Title, u"铁路", {20});
SEARCH_BENCH(title_railway_class, like, 20, F::Title, u"铁路", {20});
// Bodies are six of eight paragraphs: 记者 stands in over half of them.
SEARCH_BENCH(content_reporter, index, 200, F::Content, u"记者");
SEARCH_BENCH(content_reporter, like, 10, F::Content, u"记者");
// A word in no article.
SEARCH_BENCH(title_absent, index, 200, F::Title, u"火星");
SEARCH_BENCH(title_absent, like, 20, F::Title, u"火星");

// Building the index from nothing, as the first refresh of a site does.
void buildIndex(benchmark::State& state) {
  Fts index(site().connection());
  for (auto _ : state) index.rebuild();
}
BENCHMARK(buildIndex)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vaxor
