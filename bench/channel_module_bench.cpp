// The portal's channel modules: how many stored channel modules one thread draws per second, as
// the module area asks for them (a page of its own with the stored search and "shownow" 1,
// vaxor.MySelf's ShowChannel: the site connection and the channel database opened and closed,
// six entries and the more link), against a channel table of 20,000 entries.
//   build/bench/channel_module_bench --benchmark_counters_tabular=true
// "items_per_second" is modules per second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/objects.h"
#include "host/db/create_database.h"
#include "host/db/handle_pool.h"
#include "host/local/local_page.h"

namespace vaxor {
namespace {

// Number of house_sell rows written into the channel database.
constexpr int kEntries = 20000;

// Schema files are read from the sql folder two levels above this source file's own path.
std::string schema(const char* name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "sql" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BenchSite {
 public:
  BenchSite() {
    // mkdtemp replaces the six X characters of pattern in place with a unique name and creates
    // that folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    // The model row 92 marked as a channel is the row the stored query's modelid below refers to.
    db::createDatabase(folder_ / "site.db", schema("site.sql") + schema("member.sql") +
                                                schema("portal.sql") + R"SQL(
      INSERT INTO Config (SiteUrl, SiteName, SitePath) VALUES ('http://127.0.0.1/', 'bench', '/');
      INSERT INTO modelcode (modelid, modelname, classid, layoutpath, morelink, isChannel)
        VALUES (92, '二手房', 1, '/User/Channel/esf.htm', 'http://house.example.com/sell_list.asp', 1);
    )SQL");
    std::filesystem::create_directories(folder_ / "channels");
    // i % 2 makes half of the 20,000 rows "二室", and i % 4 gives "江苏" to every fourth row, so 5,000
    // rows have both values.
    db::createDatabase(folder_ / "channels" / "House.db", schema("channel_house.sql") + R"SQL(
      INSERT INTO house_sell (house_name, Address, wylx, hx, zj, Province, City, qy, pass)
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                                                         std::to_string(kEntries) + R"SQL()
      SELECT '金陵花园' || i || '栋', '中山路' || i || '号', '住宅', CASE i % 2 WHEN 0 THEN '二室' ELSE '二房' END, '50-80万',
             CASE i % 4 WHEN 0 THEN '江苏' ELSE '浙江' END, '南京市', '鼓楼区', '是' FROM n;
    )SQL");
    // The page creates vaxor.MySelf from this factory.
    app::registerAllObjects(factory_);
    db::HandlePool::shared().enable(8);
  }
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

void BM_ChannelModule(benchmark::State& state) {
  // Static, so both databases are built once on the first run and removed by the destructor at
  // program exit.
  static BenchSite s;
  LocalPageSettings settings;
  settings.webRoot = s.folder();
  settings.siteFolder = s.folder();
  settings.syslog = false;
  // Channel_sb names the table filled above, and modelid the model row of the site database.
  const std::vector<std::pair<std::u16string, std::u16string>> stored = {
      {u"config", u"house_esf"}, {u"action", u"depage"},     {u"Province", u"江苏省"},
      {u"City", u"南京市"},      {u"Area", u"鼓楼区"},       {u"House_lx", u"住宅"},
      {u"House_hx", u"二室"},    {u"House_zj", u""},         {u"Channel_sb", u"house_sell"},
      {u"modelid", u"92"},       {u"shownow", u"1"}};
  std::size_t chars = 0;
  for (auto _ : state) {
    // A new page in each iteration, so the session and query start empty and have to be filled
    // again before ShowChannel runs.
    LocalPage page(s.factory(), settings);
    page.session().set(u"StrCon", Variant(u"Driver=SQLite;Database=site.db"));
    page.session().set(u"TstrCon", Variant(u"Driver=SQLite;Folder=channels"));
    page.session().set(u"VBUserID", Variant(int32_t(1)));
    for (const auto& [k, v] : stored) page.request().query.set(k, Variant(v));
    page.createObject(u"vaxor.MySelf")->invoke(u"ShowChannel", CallKind::Method, {});
    // The total length of the responses, averaged below into a per-module "chars" counter that
    // shows whether output was produced.
    chars += page.responseText().size();
  }
  // One item per iteration, so items_per_second is modules per second.
  state.SetItemsProcessed(state.iterations());
  state.counters["chars"] = static_cast<double>(chars) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChannelModule)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vaxor
