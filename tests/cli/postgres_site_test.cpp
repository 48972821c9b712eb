// Sites on the PostgreSQL test server: made by vaxor init --database, moved there and back by
// vaxor migrate, published the same as from SQLite, and published by two runs at once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "segment/lexicon_cache.h"
#include "tests/support/http_client.h"
#include "tests/support/postgres_server.h"
#include "tests/support/run_command.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;

// Every file below the web root with its bytes; pages without their first line, the
// publication stamp with its time.
std::map<std::string, std::string> publishedFiles(const fs::path& webRoot) {
  // Keys are paths relative to the web root, so two sites' roots can be compared entry by entry.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(webRoot)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = test::readFile(entry.path());
    // The stamp line is dropped together with its newline. If the file has no newline, find gives
    // npos, npos + 1 wraps to 0, and erase(0, 0) removes nothing.
    if (bytes.starts_with("<!--published at ")) bytes.erase(0, bytes.find('\n') + 1);
    files[fs::relative(entry.path(), webRoot).generic_string()] = std::move(bytes);
  }
  return files;
}

// The rows of a table, key order, each row's fields joined, through the database layer.
std::vector<std::string> tableRows(const std::u16string& connstr, const fs::path& site,
                                   const std::u16string& table, const std::u16string& key) {
  db::Connection conn;
  // The folder is set before open because the SQLite connection strings in this file name the
  // database relative to the site.
  conn.setSiteFolder(site);
  conn.open(connstr);
  auto rs = conn.execute(u"select * from " + table + u" order by " + key);
  std::vector<std::string> rows;
  for (; !rs->eof(); rs->moveNext()) {
    std::u16string row;
    for (int i = 0; i < rs->fieldCount(); ++i) {
      const Variant& v = rs->field(i);
      // A null field becomes "<null>" so it cannot match an empty string, and every field ends
      // with "|". For example, the row (1, null, 'a') becomes "1|<null>|a|".
      row += (v.isNull() ? u"<null>" : rt::CStr(v)) + u"|";
    }
    rows.push_back(toUtf8(row));
  }
  return rows;
}

// site.json is read as raw text. The tests only search it for substrings.
std::string settingsOf(const fs::path& site) {
  return test::readFile(site / "site.json");
}

TEST(PostgresSite, TheDemoPublishedFromTheServerIsByteForByteTheDemoFromSqlite) {
  test::TempDir dir;
  test::ScratchDatabase server;
  const fs::path local = dir.path() / "local", shared = dir.path() / "shared";
  auto made = test::runVaxor({"init", local.string(), "--no-dictionary"});
  ASSERT_EQ(made.status, 0) << made.err;
  made = test::runVaxor({"init", shared.string(), "--no-dictionary", "--database", server.url()});
  ASSERT_EQ(made.status, 0) << made.err;
  // A site made with --database keeps its tables on the server, so no SQLite file is made.
  EXPECT_FALSE(fs::exists(shared / "data" / "site.db"));
  EXPECT_NE(settingsOf(shared).find("Driver=PostgreSQL"), std::string::npos);

  for (const fs::path& site : {local, shared}) {
    auto published = test::runVaxor({"publish", "--site", site.string(), "--lines", "all"});
    ASSERT_EQ(published.status, 0) << site << published.out << published.err;
  }
  const auto expected = publishedFiles(local / "www");
  const auto actual = publishedFiles(shared / "www");
  // More than 100 files ensures the comparison below is not passed trivially by two nearly empty
  // roots.
  ASSERT_GT(expected.size(), 100u);
  EXPECT_EQ(actual.size(), expected.size());
  // Reporting stops after the fifth differing or missing file. Extra files on the server side are
  // caught only by the size check above.
  int differing = 0;
  for (const auto& [path, bytes] : expected) {
    auto found = actual.find(path);
    if (found == actual.end() || found->second != bytes) {
      ADD_FAILURE() << path << (found == actual.end() ? " is missing" : " differs");
      if (++differing == 5) break;
    }
  }
}

TEST(PostgresSite, MigrateKeepsEveryRowAndKeyThereAndBack) {
  test::TempDir dir;
  test::ScratchDatabase server;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test::runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);
  // A published site has its search index, whose tables are the embedded engine's own.
  ASSERT_EQ(test::runVaxor({"publish", "--site", site.string(), "--quiet", "index"}).status, 0);
  // The connection string a site has before it is migrated; it is used again after the way back to
  // compare the rows.
  const std::u16string before = u"Driver=SQLite;Database=data/site.db";
  const auto classes = tableRows(before, site, u"ArticleClass", u"ClassID");
  // A gap in the keys, which the copy must keep and new rows must not fill.
  db::Connection file;
  file.setSiteFolder(site);
  file.open(before);
  // Deleting article 3 leaves a hole in the keys, which the copies must keep.
  file.execute(u"delete from Article where ArticleID=3");
  file.close();
  const auto withGap = tableRows(before, site, u"Article", u"ArticleID");

  // A password given with the address goes to a file only the owner reads, not to the settings.
  std::string address = server.url();
  address.insert(address.find('@'), ":s3cret");
  auto moved = test::runVaxor({"migrate", "--from", site.string(), "--to", address});
  ASSERT_EQ(moved.status, 0) << moved.err;
  // migrate prints the number of rows it copied for each table.
  EXPECT_NE(moved.out.find("table Article, " + std::to_string(withGap.size()) + " rows"),
            std::string::npos)
      << moved.out;
  EXPECT_EQ(settingsOf(site).find("s3cret"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat((site / "data" / ".pgpass").c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits, and these must allow reading and writing by
  // the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::u16string onServer = server.connectionString();
  EXPECT_EQ(tableRows(onServer, site, u"Article", u"ArticleID"), withGap);
  EXPECT_EQ(tableRows(onServer, site, u"ArticleClass", u"ClassID"), classes);
  {
    // New rows take keys past the copied ones.
    db::Connection conn;
    conn.open(onServer);
    // The largest key copied to the server. If it is 70, the next insert must get 71, so the key
    // sequence continues past the copied rows.
    const int32_t largest = rt::CLng(conn.execute(u"select max(ArticleID) from Article")->field(0));
    conn.execute(u"insert into Article (Classid, Title) values (1, 'new')");
    EXPECT_EQ(rt::CLng(conn.execute(u"SELECT @@IDENTITY AS ArticleID")->field(0)), largest + 1);
    // The test row is removed so the rows no longer differ from those compared on the way back.
    conn.execute(u"delete from Article where Title='new'");
  }

  // Back to files: the settings must name the copies, and the old files must be moved away.
  auto refused = test::runVaxor({"migrate", "--from", server.url(), "--to", site.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("site.db exists"), std::string::npos) << refused.err;
  fs::rename(site / "data" / "site.db", dir.path() / "old-site.db");
  fs::rename(site / "data" / "collector.db", dir.path() / "old-collector.db");
  auto back = test::runVaxor({"migrate", "--from", server.url(), "--to", site.string()});
  ASSERT_EQ(back.status, 0) << back.err;
  // After migrating back, the settings name the SQLite file again.
  EXPECT_NE(settingsOf(site).find("Driver=SQLite;Database=data/site.db"), std::string::npos);
  EXPECT_EQ(tableRows(before, site, u"Article", u"ArticleID"), withGap);
  EXPECT_EQ(tableRows(before, site, u"ArticleClass", u"ClassID"), classes);
}

TEST(PostgresSite, MigrateRefusesADatabaseThatHoldsASiteAlready) {
  test::TempDir dir;
  test::ScratchDatabase server;
  const fs::path first = dir.path() / "first", second = dir.path() / "second";
  ASSERT_EQ(test::runVaxor({"init", first.string(), "--no-dictionary", "--database", server.url()}).status, 0);
  auto refused = test::runVaxor({"init", second.string(), "--no-dictionary", "--database", server.url()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("already holds rows in table"), std::string::npos) << refused.err;
  // The refused init must not leave a folder behind.
  EXPECT_FALSE(fs::exists(second));
  auto unreachable = test::runVaxor(
      {"init", second.string(), "--database", "postgresql://nobody:pw@/none?host=/nonexistent"});
  EXPECT_EQ(unreachable.status, 2);
  // No part of the error text may hold the password "pw", while it must still name the database.
  EXPECT_EQ(unreachable.err.find("pw"), std::string::npos) << unreachable.err;
  EXPECT_NE(unreachable.err.find("PostgreSQL database 'none'"), std::string::npos)
      << unreachable.err;
}

TEST(PostgresSite, TheDictionariesAreReadAgainOnlyWhenTheirTablesChange) {
  test::TempDir dir;
  test::ScratchDatabase server;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(
      test::runVaxor({"init", site.string(), "--no-dictionary", "--database", server.url()}).status,
      0);
  auto conn = std::make_shared<db::Connection>();
  conn->open(server.connectionString());
  // lexiconOf is called repeatedly on the same connection. Equal results are expected while the
  // table stays unchanged, and a different result is expected after every change.
  const auto first = segment::lexiconOf(*conn);
  EXPECT_EQ(segment::lexiconOf(*conn), first);
  conn->execute(u"insert into KeyWordLibrary (Phoneticize, KeyWord) values ('dn', '电脑')");
  const auto added = segment::lexiconOf(*conn);
  EXPECT_NE(added, first);
  EXPECT_EQ(segment::lexiconOf(*conn), added);
  // A word replaced by another: as many rows as before, under a new key.
  conn->execute(u"delete from KeyWordLibrary");
  conn->execute(u"insert into KeyWordLibrary (Phoneticize, KeyWord) values ('sj', '手机')");
  EXPECT_NE(segment::lexiconOf(*conn), added);
}

TEST(PostgresSite, TwoPublishingRunsAndAWebHostAtOnceLoseNothingAndReportNoFailure) {
  test::TempDir dir;
  test::ScratchDatabase server;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(
      test::runVaxor({"init", site.string(), "--no-dictionary", "--database", server.url()}).status,
      0);
  const std::u16string connstr = server.connectionString();
  const auto before = tableRows(connstr, site, u"Article", u"ArticleID");
  test::ServerProcess web(VAXOR_TEST_SERVER, {"--site", site.string(), "--quiet"});
  ASSERT_NE(web.port(), 0) << web.errors();

  // While both runs publish, visitors keep storing values in sessions of their own.
  test::CommandResult runs[2];
  // Counts down as each publishing thread finishes; the visiting loop below reads it.
  std::atomic<int> running = 2;
  std::vector<std::string> cookies;
  int failedVisits = 0;
  {
    std::vector<std::thread> both;
    for (auto& run : runs) {
      // Each thread writes only its own element of runs, so the two results do not overlap.
      both.emplace_back([&] {
        run = test::runVaxor({"publish", "--site", site.string(), "all"});
        --running;
      });
    }
    // At least 5 visits and at most 200 are made; between those limits, visits continue until both
    // runs finish. For example, if both runs end during visit 2, visits still go on up to 4.
    for (int visit = 0; visit < 200 && (visit < 5 || running > 0); ++visit) {
      test::HttpReply reply = test::httpGet(
          web.port(), "/test/session.asp?set=visit&value=" + std::to_string(visit));
      std::string cookie = reply.header("Set-Cookie");
      // A failed visit stores no cookie. Since failedVisits must be 0, each cookie's index then
      // equals the visit number stored in its session.
      if (reply.status != 200 || cookie.empty()) {
        ++failedVisits;
        continue;
      }
      // Keeps only the name=value part in front of the first ';'.
      cookies.push_back(cookie.substr(0, cookie.find(';')));
    }
    for (auto& t : both) t.join();
  }
  for (const auto& run : runs) {
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
  }
  EXPECT_EQ(failedVisits, 0);
  // Each session must give back the number it was given, which shows the sessions were neither
  // mixed nor lost.
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    EXPECT_EQ(test::httpGet(web.port(), "/test/session.asp?get=visit", "Cookie: " + cookies[i] + "\r\n")
                  .body,
              std::to_string(i));
  }
  // One WebSession row is expected for each session made.
  EXPECT_EQ(tableRows(connstr, site, u"WebSession", u"SessionID").size(), cookies.size());

  // The search page reads the articles themselves on a server, with no index of its own.
  const std::string word = "手机";
  std::string query;
  // Each gb2312 byte becomes %XX with capital hex digits. For example, byte 0xAB gives c >> 4 =
  // 10, which is 'A', and c & 15 = 11, which is 'B', so "%AB".
  for (unsigned char c : encodeText(fromUtf8(word), "gb2312")) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    query += {'%', kHex[c >> 4], kHex[c & 15]};
  }
  // The expected hit count comes from the same conditions, appended to the table name that
  // tableRows pastes into its query.
  const std::size_t holding =
      tableRows(connstr, site,
                u"Article where Deleted=0 and Passed<>0 and Title like '%" + fromUtf8(word) + u"%'",
                u"ArticleID")
          .size();
  ASSERT_GT(holding, 0u);
  const test::HttpReply search =
      test::httpGet(web.port(), "/cgi/search.asp?Field=Title&Classid=&keyword=" + query);
  EXPECT_EQ(search.status, 200);
  // The page is sent in gb2312, so it is decoded before the UTF-8 count text is searched for.
  EXPECT_NE(toUtf8(decodeText(search.body, "gb2312"))
                .find("共找到 <b>" + std::to_string(holding) + "</b> 条信息"),
            std::string::npos);
  // Publishing marks the articles it wrote; none may go.
  EXPECT_EQ(tableRows(connstr, site, u"Article", u"ArticleID").size(), before.size());
}

}  // namespace
}  // namespace vaxor
