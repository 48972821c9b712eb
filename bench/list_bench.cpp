// Article list blocks over a site database of 100,000 articles: a block of 20 items with 8
// placeholders, as the label expander asks for it.
//   build/bench/list_bench --benchmark_counters_tabular=true
// "items_per_second" is blocks rendered per second (query, rows and items included).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/objects.h"
#include "component/parts.h"
#include "host/db/create_database.h"
#include "host/local/local_page.h"
#include "host/page/factory.h"
#include "host/runtime.h"

namespace vaxor {
namespace {

// Article rows take their class as 1 + i % 40, which equals kClasses, so every article lands in
// one of the generated classes 1 to 40.
constexpr int kArticles = 100000;
constexpr int kClasses = 40;

// Eight placeholders: title (cut, linked), date, class name, summary, hits, author, number and
// link.
constexpr std::u16string_view kItem =
    u"<li><span>[ShowInfoArr].</span>[ShowTitle,target=_blank] <i>[ShowUpdateTime,y-m-d]</i> "
    u"[ShowClassName,0]<p>[ShowSummary,0]</p>[ShowHits]/[ShowAuthor] <a "
    u"href='[ShowInfoLink]'>more</a></li>";

// Reads the whole file through a stringstream; the schema text is then joined with the generated
// rows into one SQL script.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One site for the whole run, removed at exit.
class BenchSite {
 public:
  // Builds the site in order: a fresh temporary folder, its www web root, the database, then the
  // object factory. In the generated articles, article 7 gets class 8 and 7 hits, while article
  // 500 is on top (500 % 500 = 0) and deleted (500 % 100 = 0). So every 100th article is deleted
  // and every 500th is on top. Content is hex of 2000 random bytes, 4000 characters each.
  BenchSite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-list-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern in place, so the folder name is read back from the
    // same buffer.
    folder_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(folder_ / "www");
    // Two levels up from this file is the source root, whose sql folder holds site.sql.
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path();
    db::createDatabase(folder_ / "site.db", readText(source / "sql" / "site.sql") + R"SQL(
      INSERT INTO Config (SiteUrl, SiteName, SitePath, CgiPath, HitsOfHot, SysVer)
        VALUES ('http://www.example.com/', 'bench', '/', '/cgi/', 100, '4.1 SQL B');
      INSERT INTO ArticleClass (ClassID, ClassName, filepath, LayoutPath)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                                                std::to_string(kClasses) + R"SQL()
        SELECT i, '栏目' || i, 'class' || i, '/Templets/class.html' FROM n;
      INSERT INTO Article (Classid, Title, Author, Summary, Content, UpdateTime, Hits, OnTop,
                           Passed, Deleted, InfoLevel, filepath, filename, LayoutPath)
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                                                std::to_string(kArticles) + R"SQL()
      SELECT 1 + i % 40, '文章标题 number ' || i, '作者', '摘要文字 ' || i,
             hex(randomblob(2000)),
             strftime('%Y-%m-%d %H:%M:%S', '2008-01-01', '+' || (i % 5000) || ' hours'),
             i % 997, i % 500 = 0, 1, i % 100 = 0, '0', 'html/' || (1 + i % 40), 'a' || i,
             '/Templets/article.html'
      FROM n;
    )SQL");
    app::registerAllObjects(factory_);
  }
  // The error_code overload keeps a failed removal from throwing while statics are destroyed at
  // exit.
  ~BenchSite() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::filesystem::path& folder() const { return folder_; }
  const ObjectFactory& factory() const { return factory_; }

 private:
  std::filesystem::path folder_;
  ObjectFactory factory_;
};

// A function-local static is built on the first benchmark's call and shared by all three, so the
// 100,000 rows are inserted once per run.
const BenchSite& site() {
  static BenchSite instance;
  return instance;
}

// A page with a started component, as the publishers have it.
struct BenchPage {
  BenchPage()
      : page(site().factory(), LocalPageSettings{site().folder() / "www", site().folder(),
                                                 rt::parseDate(u"2008-05-03 07:04:09"), false, nullptr}) {
    // The connection string goes into the session before the component is created and runs
    // syscode, so syscode finds it.
    page.session().set(u"connstr", u"Driver=SQLite;Database=site.db");
    component =
        std::dynamic_pointer_cast<component::Zolcode4>(page.createObject(u"vaxor.zolcode4"));
    std::vector<Variant> none;
    component->invoke(u"syscode", CallKind::Method, none);
  }
  LocalPage page;
  std::shared_ptr<component::Zolcode4> component;
};

// Each call makes its own page and component, so caches from one benchmark do not carry into the
// next.
void renderBlocks(benchmark::State& state, std::u16string classId, std::u16string orderField,
                  std::u16string orderType) {
  BenchPage bench;
  // Nineteen positional options: the class goes first and the ordering field and direction at
  // positions 15 and 16; all other values are the same in every benchmark.
  std::array<std::u16string, 19> options = {classId,    u"0",      u"0",  u"20",  u"0", u"0", u"1",
                                            u"1",       u"30",     u"40", u"...", u"0", u"0", u"99",
                                            orderField, orderType, u"",   u"0",   u"0"};
  render::ListLabel label;
  label.filepath = u"news";
  label.fileExt = u"html";
  label.tag = u"[vaxor]list[/vaxor]";
  label.itemTemplate = kItem;
  label.options = options;
  frame::Frame& frame = bench.component->frame();
  render::ListBlocks& lists = bench.component->parts().listBlocks;
  std::u16string page;
  std::size_t size = 0;
  // Each pass renders one block and records its size. blockOutput is then cleared so output does
  // not pile up and every pass starts from an empty frame.
  for (auto _ : state) {
    lists.renderArticleList(label, page);
    size = frame.blockOutput.size();
    frame.blockOutput.clear();
  }
  // Only the last pass's size is checked: an empty block, or anything written to the response,
  // marks the benchmark as failed.
  if (size == 0 || !bench.page.responseText().empty()) state.SkipWithError("no block rendered");
  state.SetItemsProcessed(state.iterations());
}

void BM_ListAllClasses(benchmark::State& state) {
  renderBlocks(state, u"0", u"", u"");
}
BENCHMARK(BM_ListAllClasses)->Unit(benchmark::kMicrosecond);

void BM_ListOneClass(benchmark::State& state) {
  // Class 7 limits the block to the articles whose 1 + i % 40 equals 7, one fortieth of the site.
  renderBlocks(state, u"7", u"", u"");
}
BENCHMARK(BM_ListOneClass)->Unit(benchmark::kMicrosecond);

void BM_ListLatestFirst(benchmark::State& state) {
  // Same block over all classes, sorted by UpdateTime descending instead of the default order.
  renderBlocks(state, u"0", u"UpdateTime", u"desc");
}
BENCHMARK(BM_ListLatestFirst)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vaxor
