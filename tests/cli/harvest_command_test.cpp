// `vaxor harvest` run as a user would, on a site made by `vaxor init`, against a source site
// served on loopback: exit statuses, the summary, a second run, a failing project, bad input.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "host/encoding.h"
#include "tests/support/http_server.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;

std::string scalar(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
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

void exec(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  char* message = nullptr;
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql;
  sqlite3_free(message);
  sqlite3_close(h);
}

class HarvestCommand : public testing::Test {
 protected:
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

  fs::path site() const { return dir_->path() / "site"; }
  fs::path siteDb() const { return site() / "data" / "site.db"; }
  fs::path queueDb() const { return site() / "data" / "collector.db"; }

  std::string addProject(const std::string& listUrl) {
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
  const std::string articles = scalar(siteDb(), "SELECT count(*) FROM Article");

  test::CommandResult run = test::runVaxor({"harvest", "--site", site().string(), "--lines", good});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("harvested 2 articles"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 new addresses, 0 already known, 0 failed"), std::string::npos) << run.out;
  EXPECT_EQ(scalar(queueDb(), "SELECT count(*) FROM GetUrl WHERE IsRead=1 AND GStatus=1"), "2");
  EXPECT_EQ(std::stoi(scalar(siteDb(), "SELECT count(*) FROM Article")), std::stoi(articles) + 2);

  run = test::runVaxor({"harvest", "--site", site().string(), "--lines", good});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("harvested 0 articles"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0 new addresses, 2 already known"), std::string::npos) << run.out;

  const std::string broken = addProject("http://127.0.0.1:1/list.html");
  run = test::runVaxor({"harvest", "--site", site().string(), "--quiet", good, broken});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("1 project(s) failed: " + broken), std::string::npos) << run.err;

  run = test::runVaxor({"harvest", "--site", site().string(), "99"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("there is no collection project 99"), std::string::npos) << run.err;
  run = test::runVaxor({"harvest", "--site", site().string(), "1;drop"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("is not a project number"), std::string::npos) << run.err;
}

TEST_F(HarvestCommand, DryRunShowsWhatAProjectFindsAndStoresNothing) {
  const std::string project = addProject(server.url("/s/list.html"));
  const std::string queued = scalar(queueDb(), "SELECT count(*) FROM GetUrl");
  const test::CommandResult run =
      test::runVaxor({"harvest", "--site", site().string(), "--dry-run", project});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(server.url("/s/a2.html")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("标题：标题2"), std::string::npos) << run.out;
  EXPECT_EQ(scalar(queueDb(), "SELECT count(*) FROM GetUrl"), queued);
}

}  // namespace
}  // namespace vaxor
