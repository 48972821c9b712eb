// The member centre: how many "checkusername" requests one thread answers per second, page and
// all (a fresh page context, the sign-in glue of the web host, vaxor.MySelf, its connection and
// the Config row, the lookup), against a member table of 20,000 members; and how long one
// password check takes (Argon2id, 19 MiB, two passes).
//   build/bench/member_bench --benchmark_counters_tabular=true
// "items_per_second" is requests (or checks) per second.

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
#include "host/runtime.h"
#include "member/myself.h"
#include "member/secrets.h"
#include "web/member_pages.h"

namespace vaxor {
namespace {

constexpr int kMembers = 20000;

std::string schema(const char* name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "sql" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BenchSite {
 public:
  BenchSite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    db::createDatabase(folder_ / "site.db", schema("site.sql") + schema("member.sql") + R"SQL(
      INSERT INTO Config (SiteUrl, SiteName, SitePath) VALUES ('http://127.0.0.1/', 'bench', '/');
      INSERT INTO [User] (UserName, Password, UserDomain)
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
                                                     std::to_string(kMembers) + R"SQL()
      SELECT 'member' || i, '', 'domain' || i FROM n;
    )SQL");
    app::registerAllObjects(factory_);
    // As a long-running server keeps them: database handles between pages.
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

BenchSite& site() {
  static BenchSite s;
  return s;
}

void BM_CheckUserNameRequest(benchmark::State& state) {
  BenchSite& s = site();
  web::MemberSite member{u"Driver=SQLite;Database=site.db"};
  LocalPageSettings settings;
  settings.webRoot = s.folder();
  settings.siteFolder = s.folder();
  settings.syslog = false;
  const web::MemberPage* check = nullptr;
  for (const auto& page : web::memberPages()) {
    if (page.path == u"/User/UserCheck.asp") check = &page;
  }
  int i = 0;
  for (auto _ : state) {
    LocalPage page(s.factory(), settings);
    page.request().query.set(u"action", Variant(u"checkusername"));
    page.request().form.set(u"checkname", Variant(u"member" + rt::CStr(Variant(++i % (2 * kMembers)))));
    check->run(page, member);
    page.end();
    benchmark::DoNotOptimize(page.responseText());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckUserNameRequest)->UseRealTime();

void BM_PasswordCheck(benchmark::State& state) {
  std::u16string stored = member::hashSecret(u"secret12");
  for (auto _ : state) {
    benchmark::DoNotOptimize(member::checkSecret(stored, u"secret12"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vaxor
