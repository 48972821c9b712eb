// The personal portal: how many requests for the module area of one page ("seluserpagecon")
// one thread answers per second, page and all (a fresh page context, vaxor.MySelf, its
// connection and the Config row, the modules' rows, every box). The page holds 6 modules: 3
// feeds, 2 prepared blocks of the catalogue (feeds too) and 1 channel list; the feeds come from a
// small HTTP server in this process and are in the portal's cache after the first request, as
// on a busy portal.
//   build/bench/portal_bench --benchmark_counters_tabular=true
// "items_per_second" is requests per second.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/objects.h"
#include "host/db/create_database.h"
#include "host/db/handle_pool.h"
#include "host/local/local_page.h"
#include "host/runtime.h"
#include "portal/portal_self.h"

namespace vaxor {
namespace {

std::string schema(const char* name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "sql" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds an RSS 2.0 channel of 20 items whose titles carry n. Each served feed therefore differs
// by its connection number, and no two responses are byte-identical.
std::string feed(int n) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>"
      "订阅" +
      std::to_string(n) + "</title><link>http://news.example.org/</link>";
  for (int i = 1; i <= 20; ++i) {
    out += "<item><title>第" + std::to_string(n) + "号订阅的第" + std::to_string(i) +
           "条新闻，标题有一些长度</title><link>/news/" + std::to_string(i) +
           ".html</link><pubDate>Sat, 03 May 2008 07:04:09 +0800</pubDate></item>";
  }
  return out + "</channel></rss>";
}

// Answers every request on a loopback port with a feed, until the process ends.
class FeedServer {
 public:
  // The address is zeroed, so port 0 asks the kernel for any free loopback port; getsockname then
  // reads back the port that was chosen.
  FeedServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 16);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The detached thread owns the listening socket by value. n counts accepted connections, so
    // the first request gets feed 1, the second feed 2, and so on.
    std::thread([fd = fd_] {
      for (int n = 1;; ++n) {
        int client = accept(fd, nullptr, nullptr);
        // A failed accept ends the thread; otherwise it serves until the process exits.
        if (client < 0) return;
        char buffer[4096];
        std::string request;
        // Reads only up to the blank line that ends the headers; the request line and any body are
        // not examined. End of stream or an error stops the read early.
        while (request.find("\r\n\r\n") == std::string::npos) {
          ssize_t got = read(client, buffer, sizeof buffer);
          if (got <= 0) break;
          request.append(buffer, static_cast<std::size_t>(got));
        }
        // Content-Length plus Connection: close lets the client know where the body ends; the
        // socket is closed after one answer.
        const std::string body = feed(n);
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n"
            "Connection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        ssize_t written = write(client, answer.data(), answer.size());
        (void)written;
        close(client);
      }
    }).detach();
  }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// feeds_ is constructed before the constructor body runs, so its port is known when the feed URLs
// are written into the database.
class BenchSite {
 public:
  BenchSite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    const std::string base = "http://127.0.0.1:" + std::to_string(feeds_.port());
    // User 1 has six UserPageCon rows on page 1, fields split by $|$. Rows 1 to 3 hold feed URLs,
    // rows 4 and 5 name modelcode 1 and 2, whose layoutpath is itself a feed URL, and row 6 holds
    // 3 plus a query string.
    db::createDatabase(folder_ / "site.db", schema("site.sql") + schema("member.sql") +
                                                schema("portal.sql") + R"SQL(
      INSERT INTO Config (SiteUrl, SiteName, SitePath) VALUES ('http://127.0.0.1/', 'bench', '/');
      INSERT INTO [User] (UserID, UserName, Password, UserDomain, UserPage)
        VALUES (1, 'member', '', 'member', '|新建页1§1');
      INSERT INTO modelcode (modelid, modelname, classid, layoutpath, morelink, isChannel) VALUES
        (1, '块一', 1, ')SQL" + base + R"SQL(/b1.xml', '/news/', 0),
        (2, '块二', 1, ')SQL" + base + R"SQL(/b2.xml', '/news/', 0);
      INSERT INTO UserPageCon (ID, UserID, PageNum, PageContent, PageTime) VALUES
        (1, 1, 1, '订阅一$|$)SQL" + base + R"SQL(/f1.xml', '2008-05-03 07:00:01'),
        (2, 1, 1, '订阅二$|$)SQL" + base + R"SQL(/f2.xml', '2008-05-03 07:00:02'),
        (3, 1, 1, '订阅三$|$)SQL" + base + R"SQL(/f3.xml', '2008-05-03 07:00:03'),
        (4, 1, 1, '块一$|$1', '2008-05-03 07:00:04'),
        (5, 1, 1, '块二$|$2', '2008-05-03 07:00:05'),
        (6, 1, 1, '二手房$|$3$|$config=house_esf&action=depage&Province=请选择省份&City=城市&Area=区县&House_lx=&House_hx=&House_zj=&Channel_sb=house_sell', '2008-05-03 07:00:06');
    )SQL");
    app::registerAllObjects(factory_);
    // Eight pooled database handles outlive each page, so a request reuses an open handle instead
    // of opening the file.
    db::HandlePool::shared().enable(8);
  }
  ~BenchSite() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::filesystem::path& folder() const { return folder_; }
  const ObjectFactory& factory() const { return factory_; }

 private:
  FeedServer feeds_;
  std::filesystem::path folder_;
  ObjectFactory factory_;
};

BenchSite& site() {
  static BenchSite s;
  return s;
}

void BM_ModuleAreaRequest(benchmark::State& state) {
  BenchSite& s = site();
  LocalPageSettings settings;
  settings.webRoot = s.folder();
  settings.siteFolder = s.folder();
  settings.syslog = false;
  settings.fetch.allowPrivateAddresses = true;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new page context each pass; its session names the database and signs in as user 1, whose
    // rows were inserted above.
    LocalPage page(s.factory(), settings);
    page.session().set(u"StrCon", Variant(u"Driver=SQLite;Database=site.db"));
    page.session().set(u"VBUserID", Variant(int32_t(1)));
    page.request().serverVariables.set(u"SERVER_NAME", Variant(u"127.0.0.1"));
    page.request().serverVariables.set(u"SERVER_PORT", Variant(u"80"));
    page.request().serverVariables.set(u"HTTPS", Variant(u"off"));
    page.request().query.set(u"action", Variant(u"seluserpagecon"));
    page.request().query.set(u"id", Variant(u"1"));
    auto self = std::dynamic_pointer_cast<portal::PortalSelf>(page.createObject(u"vaxor.MySelf"));
    // UserPageCheck acts on the action=seluserpagecon and id=1 query set above; end() completes
    // the response before its text is measured.
    self->UserPageCheck();
    page.end();
    bytes = page.responseText().size();
    benchmark::DoNotOptimize(bytes);
  }
  // Reports the response size of the last pass only, which is the same on every pass once the
  // feeds are cached.
  state.counters["characters"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations());
}
// Wall time is used because the first request waits on the feed server's thread over the socket.
BENCHMARK(BM_ModuleAreaRequest)->UseRealTime();

}  // namespace
}  // namespace vaxor
