// The demo's harvest as `./run demo` runs it: a site made by `vaxor init`, the demo's source site
// served on loopback by sites/demo-source/harvest-into, `vaxor harvest --publish` over the demo's
// collection projects, then `vaxor publish changed`. The articles, their picture copies, their
// published pages and the class lists that show them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(VAXOR_SOURCE_DIR) / "sites" / "demo-source";

std::vector<std::vector<std::string>> rows(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* st = nullptr;
  std::vector<std::vector<std::string>> found;
  EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string>& row = found.emplace_back();
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* text = sqlite3_column_text(st, c);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return found;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find(at, from);
    if (end == std::string::npos) end = text.size();
    if (end > from) parts.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return parts;
}

std::string page(const fs::path& file) { return toUtf8(decodeText(test::readFile(file), "gb2312")); }

TEST(DemoHarvest, HarvestsTheSourceSiteIntoThePublishedDemo) {
  test::TempDir dir;
  const fs::path site = dir.path() / "demo";
  const fs::path www = site / "www";
  const fs::path db = site / "data" / "site.db";
  ASSERT_EQ(test::runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);

  const test::CommandResult harvest = test::runProgram(
      (kSource / "harvest-into").string(),
      {VAXOR_BINARY, site.string(), "--publish", "--lines", "all"});
  ASSERT_EQ(harvest.status, 0) << harvest.out << harvest.err;
  EXPECT_NE(harvest.out.find("harvested 12 articles"), std::string::npos) << harvest.out;
  EXPECT_NE(harvest.out.find("12 new addresses, 0 already known, 0 failed"), std::string::npos)
      << harvest.out;

  // Six articles into each project's class; the paged story in one article of two pages; the
  // labelled list gave the titles and the title pictures of its six.
  const auto articles = rows(db,
      "SELECT Classid, Title, Content, UploadFiles, DefaultPicUrl, filepath || '/' || filename "
      "FROM Article WHERE ComeURL LIKE 'http://127.0.0.1:%' ORDER BY ArticleID");
  ASSERT_EQ(articles.size(), 12u);
  std::set<std::string> sourcePictures;
  for (const auto& entry : fs::directory_iterator(kSource / "www" / "images")) {
    sourcePictures.insert(test::readFile(entry.path()));
  }
  std::set<std::string> copies;
  int society = 0, internet = 0;
  for (const auto& a : articles) {
    (a[0] == "4" ? society : internet) += 1;
    SCOPED_TRACE(a[1]);
    for (const std::string& file : split(a[3], '|')) {
      const std::string bytes = test::readFile(www / file);
      EXPECT_TRUE(sourcePictures.contains(bytes)) << file;
      copies.insert(bytes);
    }
    if (a[0] == "6") {
      EXPECT_TRUE(sourcePictures.contains(test::readFile(www / a[4]))) << a[4];
    }
    // Published at once, with the copies in place of the source's pictures.
    const std::string published = page(www / (a[5] + ".html"));
    EXPECT_NE(published.find(a[1]), std::string::npos) << a[5];
    EXPECT_EQ(published.find("src=\"http://127.0.0.1"), std::string::npos) << a[5];
    EXPECT_NE(published.find(split(a[3], '|').front()), std::string::npos) << a[5];
  }
  EXPECT_EQ(society, 6);
  EXPECT_EQ(internet, 6);
  EXPECT_EQ(copies, sourcePictures);  // all thirteen, the second page's included
  const auto paged = rows(db, "SELECT Content FROM Article WHERE Title='一座老码头的百年记忆'");
  ASSERT_EQ(paged.size(), 1u);
  const std::string& story = paged[0][0];
  EXPECT_LT(story.find("记得每一艘船的名字。"), story.find("[NextPage]")) << story;
  EXPECT_LT(story.find("[NextPage]"), story.find("听老人讲过去的故事。")) << story;
  EXPECT_EQ(paged[0][0].find("分页"), std::string::npos);

  // The class lists and the home page take the new articles in.
  const test::CommandResult publish =
      test::runVaxor({"publish", "--site", site.string(), "--quiet", "changed"});
  ASSERT_EQ(publish.status, 0) << publish.err;
  EXPECT_NE(page(www / "news" / "society" / "index.html").find("一座老码头的百年记忆"), std::string::npos);
  EXPECT_NE(page(www / "tech" / "internet" / "index.html").find("图书馆推出电子借阅服务"),
            std::string::npos);

  // The projects were pointed at the day's port, and the site's other settings were kept.
  const auto projects = rows(db, "SELECT CinfoFromUrl FROM Cinfo ORDER BY CinfoID");
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0][0].find("http://127.0.0.1:8081/"), std::string::npos);
  EXPECT_NE(projects[1][0].find("/keji/index.html"), std::string::npos);
}

}  // namespace
}  // namespace vaxor
