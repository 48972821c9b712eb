// `vaxor harvest` run as a user would, on a site made by `vaxor init`, against a source site
// served on loopback: exit statuses, the summary, a second run, a failing project, bad input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>
#include <nlohmann/json.hpp>

#include "host/encoding.h"
#include "tests/support/http_server.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;

// Returns the first column of the first row as text, or "" when the statement fails to prepare,
// gives no row or gives NULL. The handle is opened and closed on every call, so no connection
// stays open on the database between a harvest's writes.
std::string scalar(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  // Waits up to 5000 ms on a locked database instead of failing straight away.
  sqlite3_busy_timeout(h, 5000);  // a harvest may be writing
  sqlite3_stmt* st = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
    value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return value;
}

int number(const fs::path& db, const std::string& sql) {
  const std::string value = scalar(db, sql);
  // An empty result counts as 0, so polling reads as no progress while the queue database cannot
  // yet be read; non-numeric text would make `stoi` throw.
  return value.empty() ? 0 : std::stoi(value);
}

void exec(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  char* message = nullptr;
  // Runs one or more statements; a failure is recorded without stopping the test, showing SQLite's
  // message and the statement.
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql;
  sqlite3_free(message);
  sqlite3_close(h);
}

// `vaxor` with `args` in the background, its output in `log`.
pid_t startVaxor(const std::vector<std::string>& args, const fs::path& log) {
  const pid_t pid = fork();
  // The child sends both stdout and stderr into the truncated log, then replaces itself with
  // vaxor, with the binary path as argv[0].
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    // execv needs `char*`, so the arguments are copied out of the const vector and pointed at.
    std::vector<std::string> copy = args;
    std::vector<char*> argv{const_cast<char*>(VAXOR_BINARY)};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(VAXOR_BINARY, argv.data());
    // Reached only if execv fails; `_exit` leaves without running the parent's exit handlers in
    // the child.
    _exit(127);
  }
  return pid;
}

int exitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A normal exit gives its code; death by signal gives 128 plus the signal number, so SIGINT
  // reads as 130 either way.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class HarvestCommand : public testing::Test {
 protected:
  // One site serves the whole suite: it is made without the dictionary, and its fetch settings
  // allow private addresses (the server is loopback), with no host delay, a 4-second total and no
  // retries. Because the site and its databases are shared, projects and articles pile up across
  // tests, so tests read counts before they act.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    const fs::path site = dir_->path() / "site";
    ASSERT_EQ(test::runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);
    std::ifstream in(site / "site.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["fetch"] = {{"allow_private_addresses", true}, {"host_delay_ms", 0},
                         {"total_seconds", 4}, {"retries", 0}};
    std::ofstream(site / "site.json") << settings.dump(2);
  }
  static void TearDownTestSuite() { dir_.reset(); }

  // Each test gets its own server with a GB2312 list page linking `a1.html` and `a2.html` between
  // the list markers, and the two article pages it links to.
  HarvestCommand() {
    const std::string list = encodeText(
        u"<!--list--><li><a href=\"a1.html\">一</a></li><li><a href=\"a2.html\">二</a></li>"
        u"<!--/list-->", "gb2312");
    server.serve("/s/list.html", list);
    for (const char* n : {"1", "2"}) {
      server.serve(std::string("/s/a") + n + ".html",
                   encodeText(u"<h1>标题" + fromUtf8(n) + u"</h1><div id=\"c\">正文</div>", "gb2312"));
    }
  }

  // A list of `n` articles at /FOLDER/list.html, for a test of its own.
  void serveArticles(const std::string& folder, int n) {
    std::u16string list = u"<!--list-->";
    for (int i = 1; i <= n; ++i) {
      const std::u16string k = fromUtf8(std::to_string(i));
      // Links are relative, so `FOLDERk.html` resolves against `/FOLDER/list.html` to the paths
      // served here; folder "m" with n 8 serves `/m/m1.html` through `/m/m8.html`.
      list += u"<li><a href=\"" + fromUtf8(folder) + k + u".html\">" + k + u"</a></li>";
      server.serve("/" + folder + "/" + folder + std::to_string(i) + ".html",
                   encodeText(u"<h1>第" + k + u"篇</h1><div id=\"c\">正文" + k + u"</div>", "gb2312"));
    }
    server.serve("/" + folder + "/list.html", encodeText(list + u"<!--/list-->", "gb2312"));
  }

  // Changes one fetch key in `site.json`; the change stays for every later test, since the site is
  // shared.
  void setFetch(const std::string& key, const nlohmann::json& value) {
    std::ifstream in(site() / "site.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["fetch"][key] = value;
    std::ofstream(site() / "site.json") << settings.dump(2);
  }

  fs::path site() const { return dir_->path() / "site"; }
  fs::path siteDb() const { return site() / "data" / "site.db"; }
  fs::path queueDb() const { return site() / "data" / "collector.db"; }

  std::string addProject(const std::string& listUrl) {
    // The project's markers match the served pages: the list between the list comments, each link
    // between `<li><a href="` and `">`, the title in `h1` and the content in `div#c`. It is filed
    // under the lowest ClassID, and its new id is read back as the largest CinfoID.
    exec(siteDb(),
         "INSERT INTO Cinfo (CinfoName, CinfoFrom, CinfoFromUrl, CinfoGetb1, CinfoGete1, "
         "CinfoGetb3, CinfoGete3, CinfoGetTitleb, CinfoGetTitlee, CinfoGetContentb, "
         "CinfoGetContente, Classid, ClassPath, KeyVAX) VALUES ('p', 's', '" + listUrl +
         "', '<!--list-->', '<!--/list-->', '<li><a href=\"', '\">', '<h1>', '</h1>', "
         "'<div id=\"c\">', '</div>', (SELECT min(ClassID) FROM ArticleClass), 'news/', '')");
    return scalar(siteDb(), "SELECT max(CinfoID) FROM Cinfo");
  }

  static std::unique_ptr<test::TempDir> dir_;
  test::HttpServer server;
};

std::unique_ptr<test::TempDir> HarvestCommand::dir_;

TEST_F(HarvestCommand, HarvestsOnceReportsFailuresAndRefusesBadInput) {
  const std::string good = addProject(server.url("/s/list.html"));
  // The article count is taken first because earlier tests may already have added articles.
  const std::string articles = scalar(siteDb(), "SELECT count(*) FROM Article");

  test::CommandResult run = test::runVaxor({"harvest", "--site", site().string(), "--lines", good});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("harvested 2 articles"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 new addresses, 0 already known, 0 failed"), std::string::npos) << run.out;
  // Both addresses are queued, marked read and have status 1.
  EXPECT_EQ(scalar(queueDb(), "SELECT count(*) FROM GetUrl WHERE IsRead=1 AND GStatus=1"), "2");
  EXPECT_EQ(std::stoi(scalar(siteDb(), "SELECT count(*) FROM Article")), std::stoi(articles) + 2);

  // A second run of the same project finds both addresses already known and harvests nothing.
  run = test::runVaxor({"harvest", "--site", site().string(), "--lines", good});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("harvested 0 articles"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0 new addresses, 2 already known"), std::string::npos) << run.out;

  // Nothing listens on port 1, so this project's list fails; the run exits 1 and the summary names
  // it.
  const std::string broken = addProject("http://127.0.0.1:1/list.html");
  run = test::runVaxor({"harvest", "--site", site().string(), "--quiet", good, broken});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("1 project(s) failed: " + broken), std::string::npos) << run.err;

  // An unknown project number and non-numeric text such as "1;drop" are both refused with status
  // 2.
  run = test::runVaxor({"harvest", "--site", site().string(), "99"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("there is no collection project 99"), std::string::npos) << run.err;
  run = test::runVaxor({"harvest", "--site", site().string(), "1;drop"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("is not a project number"), std::string::npos) << run.err;
}

TEST_F(HarvestCommand, DryRunShowsWhatAProjectFindsAndStoresNothing) {
  const std::string project = addProject(server.url("/s/list.html"));
  // The queue count is taken before the dry run and must be unchanged afterwards, while the output
  // still shows the addresses and titles found.
  const std::string queued = scalar(queueDb(), "SELECT count(*) FROM GetUrl");
  const test::CommandResult run =
      test::runVaxor({"harvest", "--site", site().string(), "--dry-run", project});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(server.url("/s/a2.html")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("标题：标题2"), std::string::npos) << run.out;
  EXPECT_EQ(scalar(queueDb(), "SELECT count(*) FROM GetUrl"), queued);
}

TEST_F(HarvestCommand, CtrlCStopsARunAndTheNextGoesOnFromTheQueue) {
  serveArticles("m", 8);
  const std::string project = addProject(server.url("/m/list.html"));
  // A 150 ms delay per request makes the eight articles take more than a second, giving time to
  // interrupt after two are read.
  setFetch("host_delay_ms", 150);  // slow enough to be stopped in the middle
  const std::string done = "SELECT count(*) FROM GetUrl WHERE IsRead=1 AND CinfoID=" + project;

  const pid_t run = startVaxor({"harvest", "--site", site().string(), "--lines", project},
                               dir_->path() / "first.log");
  // Polls every 20 ms, up to 3000 times, until at least two of the project's addresses are marked
  // read.
  for (int wait = 0; wait < 3000 && number(queueDb(), done) < 2; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(run, SIGINT);
  EXPECT_EQ(exitStatus(run), 130);
  const std::string first = test::readFile(dir_->path() / "first.log");
  EXPECT_NE(first.find("stopped; the next run goes on from the address queue"), std::string::npos)
      << first;
  // Fewer than eight read addresses confirms the interrupt came in the middle of the run.
  ASSERT_LT(number(queueDb(), done), 8) << "the run ended before it was stopped";

  // The second run must finish all eight without adding queue rows, leaving eight articles from
  // eight distinct source addresses.
  const test::CommandResult second =
      test::runVaxor({"harvest", "--site", site().string(), "--quiet", project});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(scalar(queueDb(), done), "8");
  EXPECT_EQ(scalar(queueDb(), "SELECT count(*) FROM GetUrl WHERE CinfoID=" + project), "8");
  EXPECT_EQ(scalar(siteDb(), "SELECT count(*) || ' ' || count(DISTINCT ComeURL) FROM Article "
                             "WHERE ComeURL LIKE '%/m/m%'"),
            "8 8");
  // No article was asked for twice over the two runs (the list page is read by each).
  std::map<std::string, int> fetched;
  // Counts article fetches by request line; a count of 1 for each means the second run did not
  // fetch again what the first had read.
  for (const auto& request : server.requestsFor("/m/m")) ++fetched[request.line];
  EXPECT_EQ(fetched.size(), 8u);
  for (const auto& [line, times] : fetched) EXPECT_EQ(times, 1) << line;
}

TEST_F(HarvestCommand, PublishWritesTheNewArticlesPages) {
  serveArticles("p", 2);
  const std::string project = addProject(server.url("/p/list.html"));
  // Gives the project a layout and a template path and sets CinfoCheck to 1 before harvesting with
  // `--publish`.
  exec(siteDb(), "UPDATE Cinfo SET LayoutID=9, LayoutPath='/Templets/article.html', CinfoCheck=1 "
                 "WHERE CinfoID=" + project);
  const test::CommandResult run =
      test::runVaxor({"harvest", "--site", site().string(), "--quiet", "--publish", project});
  EXPECT_EQ(run.status, 0) << run.err;
  // One '|'-joined list of the new articles' page paths, split by the loop below; each page must
  // hold the GB2312 content text, and exactly two must be non-empty.
  const std::string pages = scalar(
      siteDb(), "SELECT group_concat(filepath || '/' || filename || '.html', '|') FROM Article "
                "WHERE ComeURL LIKE '%/p/p%'");
  int published = 0;
  for (std::size_t at = 0; at <= pages.size();) {
    std::size_t end = pages.find('|', at);
    if (end == std::string::npos) end = pages.size();
    const std::string page = test::readFile(site() / "www" / pages.substr(at, end - at));
    EXPECT_NE(page.find(encodeText(u"正文", "gb2312")), std::string::npos) << pages.substr(at, end - at);
    published += page.empty() ? 0 : 1;
    at = end + 1;
  }
  EXPECT_EQ(published, 2) << pages;
}

}  // namespace
}  // namespace vaxor
