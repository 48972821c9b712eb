// Expanding a real-size home page: a 40 KB template with fifteen labels (five article lists, a
// product list, two class blocks, static and nested labels), the site map and the site
// placeholders, against a site of 100,000 articles. Target: under 5 ms a page after the first,
// as a publishing run expands page after page with one component. The first expansion (label
// files parsed, statements prepared) is reported beside it, and so is a page with a component of
// its own, as a request for one page has it.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/objects.h"
#include "component/parts.h"
#include "host/db/create_database.h"
#include "host/local/local_page.h"
#include "tests/labels/home_page_site.h"

namespace {

using namespace vaxor;

constexpr int kArticles = 100000;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The site, made once for all benchmarks of the run: database, label files, the template.
class HomePageSite {
 public:
  HomePageSite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-labels-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    folder_ = pattern;
    const auto schema = std::filesystem::path(__FILE__).parent_path().parent_path() / "sql";
    db::createDatabase(folder_ / "site.db", readFile(schema / "site.sql"));
    sqlite3* db = nullptr;
    sqlite3_open((folder_ / "site.db").c_str(), &db);
    const std::string rows =
        "INSERT INTO Config (SiteUrl, SiteName, SitePath, CgiPath, HitsOfHot, SysVer) VALUES "
        "('http://www.example.com/', '示例网站', '/', '/cgi/', 100, '4.1 SQL B');" +
        test::homePageRows(kArticles);
    sqlite3_exec(db, ("BEGIN;" + rows + "COMMIT;ANALYZE;").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (const auto& [name, content] : test::homePageLabels()) {
      test::writeLabel(webRoot(), name, content, "gb2312");
    }
    template_ = test::homePageTemplate();
  }
  ~HomePageSite() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  bool ready() const { return !folder_.empty(); }
  std::filesystem::path webRoot() const { return folder_ / "www"; }
  const std::u16string& pageTemplate() const { return template_; }

  // A page of the site with a started component that has run syscode.
  struct Page {
    std::unique_ptr<LocalPage> page;
    std::shared_ptr<component::Zolcode4> component;
  };
  Page newPage() {
    LocalPageSettings settings;
    settings.webRoot = webRoot();
    settings.siteFolder = folder_;
    settings.syslog = false;
    Page p{std::make_unique<LocalPage>(factory_, settings), nullptr};
    p.page->session().set(u"connstr", u"Driver=SQLite;Database=site.db");
    p.component =
        std::dynamic_pointer_cast<component::Zolcode4>(p.page->createObject(u"vaxor.zolcode4"));
    std::vector<Variant> none;
    p.component->invoke(u"syscode", CallKind::Method, none);
    return p;
  }

  static HomePageSite& shared() {
    static HomePageSite site;
    return site;
  }

 private:
  ObjectFactory factory_ = [] {
    ObjectFactory f;
    app::registerAllObjects(f);
    return f;
  }();
  std::filesystem::path folder_;
  std::u16string template_;
};

std::u16string expand(component::Zolcode4& component, const std::u16string& pageTemplate) {
  std::u16string text = pageTemplate;
  Variant filepath(u""), fileExt(u"html"), classid(0);
  component.parts().labels.expander.expand(text, filepath, fileExt, classid);
  return text;
}

void BM_HomePageInAPublishingRun(benchmark::State& state) {
  HomePageSite& site = HomePageSite::shared();
  if (!site.ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  auto page = site.newPage();
  const auto start = std::chrono::steady_clock::now();
  const std::u16string first = expand(*page.component, site.pageTemplate());
  const std::chrono::duration<double, std::milli> firstRun =
      std::chrono::steady_clock::now() - start;
  if (first.find(u"[zolt]") != std::u16string::npos || !page.page->responseText().empty()) {
    state.SkipWithError("the page did not expand cleanly");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(expand(*page.component, site.pageTemplate()));
  state.counters["first_ms"] = firstRun.count();
  state.SetItemsProcessed(state.iterations());
}

void BM_HomePageWithAComponentOfItsOwn(benchmark::State& state) {
  HomePageSite& site = HomePageSite::shared();
  if (!site.ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    auto page = site.newPage();
    benchmark::DoNotOptimize(expand(*page.component, site.pageTemplate()));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_HomePageInAPublishingRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomePageWithAComponentOfItsOwn)->Unit(benchmark::kMillisecond);

}  // namespace
