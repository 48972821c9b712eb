// Record sets over a site database of 100,000 articles, and the cost of a cached rewrite.
//   build/bench/db_bench --benchmark_counters_tabular=true
// "items_per_second" is rows walked per second (open included) for the walks, and rewrites per
// second for the rewrite benchmarks.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/db/connection.h"
#include "host/db/create_database.h"
#include "host/db/recordset.h"
#include "host/db/sql_rewriter.h"

namespace vaxor::db {
namespace {

constexpr int kArticles = 100000;

// The list query of the article list blocks, server form, without a row limit.
constexpr const char16_t* kListQuery =
    u"select A.ArticleID,A.SubTitle,A.Classid,A.InfoType,A.Title,A.KeyVAX,A.Author,A.CopyFrom,"
    u"A.UpdateTime,A.Editor,A.TitleFontColor,A.TitleFontType,A.Summary, A.Hits,A.OnTop,A.Hot,"
    u"A.Elite,A.Passed,A.IncludePic,A.Stars,A.PaginationType,A.InfoLevel,A.Summary,A.Content,"
    u"A.DefaultPicUrl,A.InfoPicUrl,A.UploadFiles,A.filename,A.filepath,A.othertext,A.LayoutPath "
    u"from Article A where A.Deleted=0 and A.Passed<>0 and A.InfoLevel LIKE '%0%' and "
    u"DATEDIFF(d,UpdateTime,getDate())<=100000 order by A.OnTop desc , A.Hits desc";

std::string siteSchema() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "sql" /
                   "site.sql");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One database for the whole run, removed at exit.
class BenchSite {
 public:
  BenchSite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    createDatabase(folder_ / "site.db", siteSchema() + R"SQL(
      INSERT INTO Article (Classid, Title, Author, Summary, Content, UpdateTime, Hits, OnTop,
                           Passed, Deleted, InfoLevel, filepath, filename, LayoutPath)
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                                            std::to_string(kArticles) + R"SQL()
      SELECT i % 40, '文章标题 ' || i, '作者', '摘要文字', hex(randomblob(400)),
             strftime('%Y-%m-%d %H:%M:%S', '2008-01-01', '+' || (i % 5000) || ' hours'),
             i % 997, i % 50 = 0, 1, i % 100 = 0, '0', 'html/' || (i % 40), 'a' || i,
             '/Templets/article.html'
      FROM n;
    )SQL");
  }
  ~BenchSite() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::shared_ptr<Connection> connect() const {
    auto conn = std::make_shared<Connection>();
    conn->setSiteFolder(folder_);
    conn->open(u"Driver=SQLite;Database=site.db");
    return conn;
  }

 private:
  std::filesystem::path folder_;
};

const BenchSite& site() {
  static BenchSite instance;
  return instance;
}

void walk(benchmark::State& state, std::u16string_view sql, SqlDialect dialect) {
  auto conn = site().connect();
  conn->setDialect(dialect);
  int64_t rows = 0;
  for (auto _ : state) {
    Recordset rs;
    rs.open(sql, *conn, kCursorKeyset, kLockReadOnly);
    const int id = rs.columnIndex(u"ArticleID"), title = rs.columnIndex(u"Title"),
              time = rs.columnIndex(u"UpdateTime"), hits = rs.columnIndex(u"Hits");
    for (; !rs.eof(); rs.moveNext()) {
      benchmark::DoNotOptimize(rs.field(id));
      benchmark::DoNotOptimize(rs.field(title));
      benchmark::DoNotOptimize(rs.field(time));
      benchmark::DoNotOptimize(rs.field(hits));
      ++rows;
    }
  }
  state.SetItemsProcessed(rows);
}

void BM_KeysetListQuery(benchmark::State& state) {
  walk(state, kListQuery, SqlDialect::Server);
}
BENCHMARK(BM_KeysetListQuery)->Unit(benchmark::kMillisecond);

// The opening alone: the keys of the list query in its order.
void BM_KeysetListQueryOpen(benchmark::State& state) {
  auto conn = site().connect();
  for (auto _ : state) {
    Recordset rs;
    rs.open(kListQuery, *conn, kCursorKeyset, kLockReadOnly);
    benchmark::DoNotOptimize(rs.recordCount());
  }
}
BENCHMARK(BM_KeysetListQueryOpen)->Unit(benchmark::kMillisecond);

void BM_KeysetSelectStar(benchmark::State& state) {
  walk(state, u"select * from article where Deleted=False", SqlDialect::FileDatabase);
}
BENCHMARK(BM_KeysetSelectStar)->Unit(benchmark::kMillisecond);

// A join is copied whole when it opens.
void BM_SnapshotJoin(benchmark::State& state) {
  walk(state,
       u"select A.ArticleID, A.Title, A.UpdateTime, A.Hits, C.ClassName from Article A left "
       u"join ArticleClass C on C.ClassID=A.Classid where A.Deleted=0",
       SqlDialect::Server);
}
BENCHMARK(BM_SnapshotJoin)->Unit(benchmark::kMillisecond);

void BM_CachedRewrite(benchmark::State& state) {
  auto conn = site().connect();
  conn->session()->rewrite(kListQuery);
  for (auto _ : state) benchmark::DoNotOptimize(conn->session()->rewrite(kListQuery));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedRewrite);

// The rewriting pass itself, for a statement seen for the first time (table layouts known).
void BM_FirstRewrite(benchmark::State& state) {
  auto conn = site().connect();
  conn->session()->rewrite(kListQuery);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rewriteSql(kListQuery, SqlDialect::Server, SqlEngine::SQLite, *conn->session()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstRewrite);

}  // namespace
}  // namespace vaxor::db
