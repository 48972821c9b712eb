// vaxor mirror against the real FTP server of the tests: only what changed is sent, in the order
// new, changed, removed; a run killed in the middle is finished by the next; a server whose
// manifest is missing or doubtful is compared by listing; failures name the server.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ftp_server.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace vaxor {
namespace {

namespace fs = std::filesystem;

// Every file below a folder by its path from there, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files["/" + fs::relative(entry.path(), root).generic_string()] = test::readFile(entry.path());
    }
  }
  return files;
}

void execute(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &message);
  const std::string why = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(h);
  ASSERT_EQ(rc, SQLITE_OK) << why;
}

// One site and one FTP server for each test; the server's log tells what was sent.
class MirrorCommand : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::runVaxor({"init", site_.string(), "--articles", "10", "--no-dictionary"}).status,
              0);
    configure(test::FtpServer::writer, server_.port());
  }

  void configure(test::FtpServer::Account account, uint16_t port) {
    execute(site_ / "data" / "site.db",
            std::string("UPDATE Config SET useFTP=1, ipFTP='127.0.0.1', userFTP='") + account.user +
                "', passFTP='" + account.password + "', portFTP='" + std::to_string(port) + "'");
  }

  test::CommandResult mirror(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"mirror", "--site", site_.string(), "--lines"};
    args.insert(args.end(), more.begin(), more.end());
    return test::runVaxor(args);
  }

  fs::path www() const { return site_ / "www"; }

  // The server's log lines of one command ("STOR", "DELE") from line `from` on, as web paths.
  std::vector<std::string> logged(const std::string& verb, std::size_t from = 0) const {
    std::ifstream log(server_.logFile());
    const std::string root = server_.root().string();
    std::vector<std::string> paths;
    std::size_t n = 0;
    for (std::string line; std::getline(log, line); ++n) {
      if (n < from) continue;
      const std::size_t at = line.find("] " + verb + " " + root);
      if (at == std::string::npos) continue;
      std::string path = line.substr(at + verb.size() + 3 + root.size());
      path.erase(path.find(verb == "STOR" ? " completed=" : " 2"));
      paths.push_back(path);
    }
    return paths;
  }
  std::size_t logLines() const {
    std::ifstream log(server_.logFile());
    std::size_t n = 0;
    for (std::string line; std::getline(log, line);) ++n;
    return n;
  }

  bool leftoversOnServer() const {
    for (const auto& entry : fs::recursive_directory_iterator(server_.root())) {
      if (entry.path().string().ends_with(".vaxor-part")) return true;
    }
    return false;
  }

  test::FtpServer server_;
  test::TempDir dir_;
  fs::path site_ = dir_.path() / "site";
};

TEST_F(MirrorCommand, SendsOnlyWhatChangedNewFirstThenChangedThenRemovals) {
  fs::create_directories(www() / "old");
  std::ofstream(www() / "old" / "gone.html") << "<p>old</p>";
  const test::CommandResult first = mirror();
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const auto local = tree(www());
  EXPECT_EQ(tree(server_.root()), local);
  EXPECT_EQ(logged("STOR").size(), local.size());
  EXPECT_NE(first.out.find("comparing by listing (no manifest of this server)"), std::string::npos);

  // Nothing changed: no file goes up.
  std::size_t mark = logLines();
  const test::CommandResult second = mirror();
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_TRUE(logged("STOR", mark).empty());
  EXPECT_NE(second.out.find(std::to_string(local.size()) + " skipped"), std::string::npos)
      << second.out;

  // Ten pages change, one is new, one is gone (with the folder that held only it).
  std::vector<std::string> changed;
  for (const auto& [path, bytes] : local) {
    if (changed.size() == 10) break;
    if (path.starts_with("/old/")) continue;
    if (!path.ends_with(".html") && !path.ends_with(".htm") && !path.ends_with(".js")) continue;
    std::ofstream(www() / path.substr(1), std::ios::app) << "<!-- edited -->";
    changed.push_back(path);
  }
  ASSERT_EQ(changed.size(), 10u);
  fs::create_directories(www() / "news");
  std::ofstream(www() / "news" / "today.html") << "<p>new</p>";
  fs::remove_all(www() / "old");

  mark = logLines();
  const test::CommandResult third = mirror();
  ASSERT_EQ(third.status, 0) << third.out << third.err;
  std::vector<std::string> expected{"/news/today.html.vaxor-part"};
  for (const auto& path : changed) expected.push_back(path + ".vaxor-part");
  EXPECT_EQ(logged("STOR", mark), expected);
  EXPECT_EQ(logged("DELE", mark), std::vector<std::string>{"/old/gone.html"});
  EXPECT_FALSE(fs::exists(server_.root() / "old"));
  EXPECT_EQ(tree(server_.root()), tree(www()));
  EXPECT_NE(third.out.find("11 uploaded, " + std::to_string(local.size() - 11) +
                           " skipped, 1 removed, 0 failed"),
            std::string::npos)
      << third.out;
}

// A publishing run mirrors once its pages are written, with the same manifest: after one edit
// only the files the run wrote go up.
TEST_F(MirrorCommand, APublishingRunMirrorsWhatItWrote) {
  const test::CommandResult all = test::runVaxor({"publish", "--site", site_.string(), "all"});
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  EXPECT_EQ(tree(server_.root()), tree(www()));

  execute(site_ / "data" / "site.db",
          "UPDATE Article SET Title=Title || '！' WHERE ArticleID=(SELECT max(ArticleID) FROM Article)");
  const std::size_t mark = logLines();
  const test::CommandResult changed =
      test::runVaxor({"publish", "--site", site_.string(), "--lines", "changed"});
  ASSERT_EQ(changed.status, 0) << changed.out << changed.err;
  const std::size_t at = changed.out.find(" written, ");
  ASSERT_NE(at, std::string::npos) << changed.out;
  const std::size_t written = std::stoul(changed.out.substr(changed.out.rfind(' ', at - 1) + 1));
  EXPECT_GT(written, 0u);
  EXPECT_EQ(logged("STOR", mark).size(), written) << changed.out;
  EXPECT_EQ(tree(server_.root()), tree(www()));
}

TEST_F(MirrorCommand, DryRunSendsNothingAndKeepsNoManifest) {
  std::ofstream(www() / "page.html") << "<p>page</p>";
  const test::CommandResult dry = mirror({"--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.out << dry.err;
  EXPECT_NE(dry.out.find("FTP server 1: would send /page.html"), std::string::npos) << dry.out;
  EXPECT_TRUE(logged("STOR").empty());
  EXPECT_TRUE(tree(server_.root()).empty());
  EXPECT_FALSE(fs::exists(site_ / "data" / "mirror-manifest.db"));
}

// The server changed behind the manifest's back, or the manifest is gone: the listing decides.
TEST_F(MirrorCommand, ComparesByListingWhenTheManifestIsMissingOrDoubtful) {
  ASSERT_EQ(mirror().status, 0);
  const auto local = tree(www());
  // The first file of the manifest is among those whose size is checked.
  const std::string first = local.begin()->first;
  std::ofstream(server_.root() / first.substr(1), std::ios::trunc) << "x";
  std::size_t mark = logLines();
  const test::CommandResult doubtful = mirror();
  ASSERT_EQ(doubtful.status, 0) << doubtful.out << doubtful.err;
  EXPECT_NE(doubtful.out.find("comparing by listing (" + first + " has 1 bytes on the server"),
            std::string::npos)
      << doubtful.out;
  EXPECT_EQ(logged("STOR", mark), std::vector<std::string>{first + ".vaxor-part"});
  EXPECT_EQ(tree(server_.root()), local);

  // Without a manifest: a leftover temporary file goes, a file that is not the site's stays.
  fs::remove(site_ / "data" / "mirror-manifest.db");
  std::ofstream(server_.root() / "index.html.vaxor-part") << "half a page";
  std::ofstream(server_.root() / "keep.txt") << "the operator's";
  const test::CommandResult listed = mirror();
  ASSERT_EQ(listed.status, 0) << listed.out << listed.err;
  EXPECT_FALSE(leftoversOnServer());
  auto expected = local;
  expected["/keep.txt"] = "the operator's";
  EXPECT_EQ(tree(server_.root()), expected);
}

// Killed in the middle of its uploads and started again: the server ends as the web root, with
// nothing sent twice but the file under way, and no temporary file left.
TEST_F(MirrorCommand, ARunKilledInTheMiddleIsFinishedByTheNext) {
  for (int i = 0; i < 300; ++i) {
    std::string bytes(96 * 1024, static_cast<char>('a' + i % 26));
    std::ofstream(www() / ("big" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
  }
  const auto local = tree(www());
  std::vector<std::string> args{VAXOR_BINARY, "mirror", "--site", site_.string(), "--quiet"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (logged("STOR").size() < 60 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::size_t landed = logged("STOR").size();
  ASSERT_GE(landed, 60u);
  ASSERT_LT(landed, local.size()) << "the run ended before it could be killed";

  const std::size_t mark = logLines();
  const test::CommandResult again = mirror();
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(tree(server_.root()), local);
  EXPECT_FALSE(leftoversOnServer());
  // What landed before the kill is known: at most the file under way goes again.
  EXPECT_LE(logged("STOR", mark).size(), local.size() - landed + 1);
}

TEST_F(MirrorCommand, FailuresNameTheServerAndEndNonZero) {
  struct Case {
    test::FtpServer::Account account;
    bool closedPort;
    const char* says;
  };
  const Case cases[] = {
      {test::FtpServer::reader, false, "the server refuses to write"},
      {{"writer", "wrong"}, false, "cannot connect and log in"},
      {test::FtpServer::writer, true, "cannot connect and log in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    uint16_t port = server_.port();
    if (c.closedPort) {
      // A port where nothing listens: that of a server that has stopped.
      auto gone = std::make_unique<test::FtpServer>();
      port = gone->port();
    }
    configure(c.account, port);
    const test::CommandResult result = mirror();
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("error: FTP server 1 (" + std::string(c.account.user) +
                              "@127.0.0.1:" + std::to_string(port) + "): "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(" 0 uploaded"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(" 0 failed"), std::string::npos) << result.out;
  }

  execute(site_ / "data" / "site.db", "UPDATE Config SET useFTP=0");
  const test::CommandResult off = mirror();
  EXPECT_EQ(off.status, 1);
  EXPECT_NE(off.err.find("mirroring is off for this site"), std::string::npos) << off.err;
}

}  // namespace
}  // namespace vaxor
