// vaxor publish changed against a fresh full publish of the same database: the same files with
// the same bytes, and no file written whose bytes stay the same.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;

// Five new articles (copies of the newest, with file names of their own), five edited in title,
// class and content, three deleted and two put in the recycle bin, spread over the site.
constexpr const char* kChanges = R"(
CREATE TEMP TABLE added AS SELECT * FROM Article WHERE Deleted=0 ORDER BY ArticleID DESC LIMIT 5;
UPDATE added SET ArticleID=NULL, Title=Title || '（续）', filename=filename || 'n', Tohtml=0;
INSERT INTO Article SELECT * FROM added;
CREATE TEMP TABLE picked AS
  SELECT ArticleID AS id, row_number() OVER (ORDER BY ArticleID) AS n FROM Article WHERE Deleted=0;
CREATE TEMP TABLE edited AS SELECT id FROM picked, (SELECT count(*) AS total FROM picked)
  WHERE n IN (total / 11, total * 2 / 11, total * 3 / 11, total * 4 / 11, total * 5 / 11);
CREATE TEMP TABLE gone AS SELECT id FROM picked, (SELECT count(*) AS total FROM picked)
  WHERE n IN (total * 6 / 11, total * 7 / 11, total * 8 / 11, total * 9 / 11, total * 10 / 11);
UPDATE Article SET Title=Title || '（改）', Content=Content || '<p>更正。</p>',
  Classid=(SELECT a.Classid FROM Article a WHERE a.ArticleID > Article.ArticleID
           AND a.Classid <> Article.Classid ORDER BY a.ArticleID LIMIT 1)
  WHERE ArticleID IN (SELECT id FROM edited);
DELETE FROM Article WHERE ArticleID IN (SELECT id FROM gone ORDER BY id LIMIT 3);
UPDATE Article SET Deleted=1 WHERE ArticleID IN (SELECT id FROM gone ORDER BY id LIMIT 2 OFFSET 3);
)";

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

// A file's bytes without the publication stamp, the one line that differs from run to run.
std::string withoutStamp(std::string bytes) {
  const std::size_t start = bytes.find("<!--published at ");
  if (start != std::string::npos && start <= 3) {
    const std::size_t end = bytes.find("-->\r\n", start);
    if (end != std::string::npos) bytes.erase(start, end + 5 - start);
  }
  return bytes;
}

// Every file below the web root by its path, stamps left out.
std::map<std::string, std::string> webRoot(const fs::path& site) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(site / "www")) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), site / "www").generic_string()] =
          withoutStamp(test::readFile(entry.path()));
    }
  }
  return files;
}

// Every folder below the web root, so that a folder a fresh run would not make shows up too.
std::vector<std::string> folders(const fs::path& site) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(site / "www")) {
    if (entry.is_directory()) found.push_back(fs::relative(entry.path(), site / "www").string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void backdate(const fs::path& site) {
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const auto& entry : fs::recursive_directory_iterator(site / "www")) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), past);
  }
}

std::vector<std::string> writtenSince(const fs::path& site, fs::file_time_type since) {
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(site / "www")) {
    if (entry.is_regular_file() && entry.last_write_time() > since) {
      written.push_back(fs::relative(entry.path(), site / "www").generic_string());
    }
  }
  return written;
}

test::CommandResult publish(const fs::path& site, std::vector<std::string> words) {
  std::vector<std::string> args{"publish", "--site", site.string(), "--lines"};
  args.insert(args.end(), words.begin(), words.end());
  return test::runVaxor(args);
}

// A generated site published once; `pristine` is the same site before any run, for the fresh
// full publishes the results are compared with.
class PublishChanged : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        test::runVaxor({"init", site_.string(), "--articles", "300", "--no-dictionary"}).status, 0);
    fs::copy(site_, pristine_, fs::copy_options::recursive);
    const test::CommandResult all = publish(site_, {"all"});
    ASSERT_EQ(all.status, 0) << all.out << all.err;
    backdate(site_);
  }

  fs::path database() const { return site_ / "data" / "site.db"; }

  // The web root a fresh `publish all` gives on the site's database as it is now.
  std::map<std::string, std::string> freshPublish() {
    const fs::path fresh = dir_.path() / "fresh";
    fs::remove_all(fresh);
    fs::copy(pristine_, fresh, fs::copy_options::recursive);
    fs::copy_file(database(), fresh / "data" / "site.db", fs::copy_options::overwrite_existing);
    const test::CommandResult all = publish(fresh, {"all"});
    EXPECT_EQ(all.status, 0) << all.out << all.err;
    freshFolders_ = folders(fresh);
    return webRoot(fresh);
  }

  test::TempDir dir_;
  fs::path site_ = dir_.path() / "site";
  fs::path pristine_ = dir_.path() / "pristine";
  std::vector<std::string> freshFolders_;
};

TEST_F(PublishChanged, GivesTheFilesOfAFreshFullPublishAndWritesOnlyWhatDiffers) {
  const std::map<std::string, std::string> before = webRoot(site_);
  const auto start = fs::file_time_type::clock::now() - std::chrono::hours(24);
  execute(database(), kChanges);

  const test::CommandResult changed = publish(site_, {"changed"});
  ASSERT_EQ(changed.status, 0) << changed.out << changed.err;
  const std::map<std::string, std::string> after = webRoot(site_);
  EXPECT_TRUE(after == freshPublish()) << "the web root differs from a fresh publish all";
  EXPECT_EQ(folders(site_), freshFolders_);

  // Each file written got other bytes; the deleted articles' pages are gone.
  const std::vector<std::string> written = writtenSince(site_, start);
  EXPECT_FALSE(written.empty());
  for (const auto& file : written) {
    auto old = before.find(file);
    EXPECT_TRUE(old == before.end() || old->second != after.at(file)) << file << " kept its bytes";
  }
  EXPECT_LT(after.size() + written.size(), before.size() * 2) << "a change of 15 articles";
  EXPECT_NE(changed.out.find(" removed"), std::string::npos) << changed.out;

  // Nothing changed since: nothing is written.
  backdate(site_);
  const test::CommandResult again = publish(site_, {"changed"});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("0 written, 0 unchanged, 0 removed"), std::string::npos) << again.out;
  EXPECT_TRUE(writtenSince(site_, start).empty());
}

TEST_F(PublishChanged, DryRunListsThePagesAndWritesNothing) {
  const std::string edited = scalar(database(), "SELECT min(ArticleID) + 20 FROM Article");
  const std::string deleted = scalar(database(), "SELECT max(ArticleID) - 20 FROM Article");
  execute(database(), "UPDATE Article SET Title='新标题' WHERE ArticleID=" + edited +
                          "; DELETE FROM Article WHERE ArticleID=" + deleted);
  const auto start = fs::file_time_type::clock::now() - std::chrono::hours(24);

  const test::CommandResult dry = publish(site_, {"changed", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.out << dry.err;
  EXPECT_NE(dry.out.find("write article " + edited + ": "), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("remove article " + deleted + ": "), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("write index: index.html"), std::string::npos) << dry.out;
  EXPECT_TRUE(writtenSince(site_, start).empty());

  // The dry run changed nothing that the real run needs.
  const test::CommandResult changed = publish(site_, {"changed"});
  ASSERT_EQ(changed.status, 0) << changed.out << changed.err;
  EXPECT_TRUE(webRoot(site_) == freshPublish());
}

// An edit that leaves every list as it was (a title) and one that moves an article within its
// lists (a newer time) or out of them (hidden) give the fresh publish's pages alike.
TEST_F(PublishChanged, FollowsEditsThatKeepOrMoveTheListRows) {
  const std::string newest = scalar(database(), "SELECT max(ArticleID) FROM Article");
  const std::string middle = scalar(database(), "SELECT min(ArticleID) + 150 FROM Article");
  const std::string older = scalar(database(), "SELECT min(ArticleID) + 40 FROM Article");
  const std::vector<std::pair<const char*, std::string>> edits = {
      {"titles", "UPDATE Article SET Title=Title || '！' WHERE ArticleID IN (" + newest + ", " +
                     middle + ")"},
      {"a newer time",
       "UPDATE Article SET UpdateTime=(SELECT max(UpdateTime) FROM Article) WHERE ArticleID=" +
           older},
      {"hidden", "UPDATE Article SET Passed=0 WHERE ArticleID=" + middle},
  };
  for (const auto& [what, sql] : edits) {
    SCOPED_TRACE(what);
    execute(database(), sql);
    const test::CommandResult changed = publish(site_, {"changed"});
    ASSERT_EQ(changed.status, 0) << changed.out << changed.err;
    EXPECT_TRUE(webRoot(site_) == freshPublish());
  }
}

// Templates, classes and settings are not followed page by page: any change of them builds every
// page again, and so does a site that no complete run was recorded for.
TEST_F(PublishChanged, BuildsEverythingWhenMoreThanArticlesChanged) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a template",
       [&] {
         const fs::path article = site_ / "www" / "Templets" / "article.html";
         std::string text = test::readFile(article);
         text.insert(text.rfind("</body>"), "<p>新页脚</p>");
         std::ofstream(article, std::ios::binary) << text;
       }},
      {"a class",
       [&] { execute(database(), "UPDATE ArticleClass SET ClassName='新名' WHERE ClassID=3"); }},
      {"no recorded run", [&] { fs::remove(site_ / "data" / "publish-state.db"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // An article deleted at the same time loses its pages in the full build too.
    execute(database(), "DELETE FROM Article WHERE ArticleID=(SELECT max(ArticleID) - 30 FROM "
                        "Article WHERE Deleted=0)");
    const test::CommandResult changed = publish(site_, {"changed"});
    ASSERT_EQ(changed.status, 0) << changed.out << changed.err;
    EXPECT_NE(changed.out.find("every page is built again"), std::string::npos) << changed.out;
    // The same template and class rows for the fresh run.
    fs::copy(site_ / "www" / "Templets", pristine_ / "www" / "Templets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    EXPECT_TRUE(webRoot(site_) == freshPublish());
  }
}

TEST(VaxorPublishChanged, RefusesDryRunElsewhereAndNumbers) {
  test::TempDir dir;
  const test::CommandResult dry =
      test::runVaxor({"publish", "--site", dir.path().string(), "--dry-run", "all"});
  EXPECT_EQ(dry.status, 2);
  EXPECT_NE(dry.err.find("--dry-run goes with \"changed\" only"), std::string::npos) << dry.err;
  const test::CommandResult numbers =
      test::runVaxor({"publish", "--site", dir.path().string(), "changed", "3"});
  EXPECT_EQ(numbers.status, 2);
  EXPECT_NE(numbers.err.find("\"changed\" takes no numbers"), std::string::npos) << numbers.err;
}

}  // namespace
}  // namespace vaxor
