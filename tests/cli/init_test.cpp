/*
 * Runs the built vaxor program's init subcommand as a separate process and checks the site it
 * leaves behind from the outside: exit status, printed text, files on disk and row counts read
 * straight from the SQLite databases. One test checks the demo site, one checks the refusals, and
 * one checks a generated site made with --articles.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/encoding.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

// Opens the database, runs the statement and returns the first column of its first row. A
// statement that yields no row gives -1, and -1 fails every comparison this file makes with the
// result.
int64_t count(const std::filesystem::path& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(h);
  return n;
}

TEST(VaxorInit, MakesASiteFromTheDemo) {
  test::TempDir dir;
  std::filesystem::path site = dir.path() / "site";
  test::CommandResult r = test::runVaxor({"init", site.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The printed text must name the publish command to run next.
  EXPECT_NE(r.out.find("vaxor publish --site"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(site / "site.json"));
  // No folder named tools may be part of the site that init makes.
  EXPECT_FALSE(std::filesystem::exists(site / "tools"));
  EXPECT_GT(count(site / "data" / "site.db", "SELECT count(*) FROM Article"), 60);
  EXPECT_EQ(count(site / "data" / "site.db", "SELECT count(*) FROM Config"), 1);
  // The portal's channels: the catalogue's channel modules and the three databases with rows.
  EXPECT_EQ(count(site / "data" / "site.db", "SELECT count(*) FROM modelcode WHERE isChannel<>0"), 5);
  EXPECT_GT(count(site / "data" / "channels" / "House.db", "SELECT count(*) FROM house_sell"), 6);
  EXPECT_GT(count(site / "data" / "channels" / "Love.db", "SELECT count(*) FROM love_main"), 6);
  EXPECT_GT(count(site / "data" / "channels" / "Job.db", "SELECT count(*) FROM zp"), 6);
  // Only the built channel database is checked for: no House.sql is left beside House.db.
  EXPECT_FALSE(std::filesystem::exists(site / "data" / "channels" / "House.sql"));
  // Templates are written in the site's code page.
  std::string home = test::readFile(site / "www" / "Templets" / "index.html");
  // encodeText turns the declaration into gb2312 bytes, so the search matches the bytes the file
  // actually holds.
  EXPECT_NE(home.find(encodeText(u"charset=gb2312", "gb2312")), std::string::npos);
  EXPECT_EQ(fromUtf8(home).find(u'\uFFFD') != std::u16string::npos, true)
      << "a code page 936 file is not valid UTF-8 once it holds Chinese text";
}

TEST(VaxorInit, RefusesAFolderInUseAndBadArguments) {
  test::TempDir dir;
  dir.write("used/file.txt", "x");
  test::CommandResult used = test::runVaxor({"init", (dir.path() / "used").string()});
  // Status 2 marks a refused command line. The file already in the folder must keep its content.
  EXPECT_EQ(used.status, 2);
  EXPECT_NE(used.err.find("not empty"), std::string::npos) << used.err;
  EXPECT_EQ(test::readFile(dir.path() / "used" / "file.txt"), "x");
  EXPECT_EQ(test::runVaxor({"init"}).status, 2);
  // A value of --articles that is not a number is refused before the target folder is created, so
  // "n" must not exist afterwards.
  test::CommandResult bad = test::runVaxor({"init", (dir.path() / "n").string(), "--articles", "x"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "n"));
}

TEST(VaxorInit, GeneratesArticlesOverFiftyClasses) {
  test::TempDir dir;
  std::filesystem::path site = dir.path() / "big";
  test::CommandResult r = test::runVaxor({"init", site.string(), "--articles", "500"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::filesystem::path db = site / "data" / "site.db";
  // Distinct class ids equal to the class count means every one of the 50 classes got articles.
  // Distinct filenames equal to 500 means no two articles share a file name.
  EXPECT_EQ(count(db, "SELECT count(*) FROM Article"), 500);
  EXPECT_EQ(count(db, "SELECT count(*) FROM ArticleClass"), 50);
  EXPECT_EQ(count(db, "SELECT count(DISTINCT Classid) FROM Article"), 50);
  EXPECT_EQ(count(db, "SELECT count(DISTINCT filename) FROM Article"), 500);
  // The plain templates replace the demo's, and every class lists all its pages as files.
  EXPECT_EQ(count(db,
                  "SELECT count(*) FROM ArticleClass WHERE LayoutPath<>'/Templets/list.html'"
                  " OR PublishPageNumber<>0"),
            0);
  std::filesystem::path templates = site / "www" / "Templets";
  // The demo's channel template is absent from the generated site.
  EXPECT_FALSE(std::filesystem::exists(templates / "channel.html"));
  EXPECT_NE(test::readFile(templates / "article.html").find("[Keyword,10,60]"), std::string::npos);
  EXPECT_NE(test::readFile(templates / "Model" / "class_list.xml").find(",20,"), std::string::npos);
}

}  // namespace
}  // namespace vaxor
