/*
 * Builds one shared test site on first use and hands out pages and components bound to it. The
 * constructor registers every object into the factory, creates the web root, creates the site and
 * collector databases from the schema scripts in the source tree, then inserts a few
 * configuration, class, article and product rows. newPage gives a page on that site with a fixed
 * clock and session connection strings for both databases. component creates the vaxor.zolcode4
 * object on such a page and runs its syscode method first. writeFile creates missing folders and
 * replaces the file's bytes.
 */
#include "tests/fuzz/support/fuzz_site.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>

#include "app/objects.h"
#include "host/db/create_database.h"
#include "host/runtime.h"

namespace vaxor::fuzz {
namespace {

// Runs all statements in one exec; the message is copied before sqlite3_free and the handle closed
// before throwing, so neither leaks on failure.
void runSql(const std::filesystem::path& database, const std::string& statements) {
  sqlite3* db = nullptr;
  if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
    throw std::runtime_error("fuzz site: cannot open " + database.string());
  }
  char* message = nullptr;
  int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
  std::string why = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fuzz site: " + why);
}

// Article fields hold a label tag, markup and a [NextPage] mark, and class 2 sits below class 1
// (ParentID 1, Depth 1).
constexpr const char* kRows =
    "INSERT INTO Config (SiteUrl, SiteName, SitePath, SaveUpFilesPath, CgiPath, MakeArticleNum,"
    " MakeFileNameFormat, HitsOfHot, SysVer, useFTP) VALUES ('http://www.example.com/', '示例网站',"
    " '/', 'UploadFiles/', '/cgi/', 20, '1', 100, '4.1 SQL B', 0);"
    "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, OrderID,"
    " NextID, Child, LinkUrl, filepath, LayoutPath) VALUES"
    " (1, 'News', 0, '0', 0, 1, 1, 0, 1, '', 'news', '/t/class.htm'),"
    " (2, 'Local', 1, '0,1', 1, 1, 2, 0, 0, '', 'news/local', '/t/class.htm');"
    "INSERT INTO Article (ArticleID, Classid, Title, Content, Passed, Deleted, OnTop, Hits,"
    " UpdateTime, filepath, filename, DefaultPicUrl) VALUES"
    " (1, 1, '标题 [zolt]a[/zolt]', '<p>正文</p>', 1, 0, 1, 5, '2008-05-03 07:04:09', 'news', 'a1', ''),"
    " (2, 2, 'Second <b>', 'x[NextPage]y', 1, 0, 0, 9, '2008-05-01 10:00:00', 'news/local', 'a2',"
    " 'pic.gif'),"
    " (3, 1, 'Third', '', 1, 0, 0, 0, '2007-12-31 23:59:59', 'news', 'a3', '');"
    "INSERT INTO ec_product (ProductID, ProductName, Passed) VALUES (1, 'Ball', 1);";

}  // namespace

// A function-local static: the constructor runs once, and every later call shares its folders,
// databases and factory.
FuzzSite& FuzzSite::get() {
  static FuzzSite site;
  return site;
}

FuzzSite::FuzzSite() {
  app::registerAllObjects(factory_);
  std::filesystem::create_directories(webRoot());
  const std::filesystem::path sql = std::filesystem::path(VAXOR_SOURCE_DIR) / "sql";
  db::createDatabase(databaseFile(), test::readFile(sql / "site.sql"));
  db::createDatabase(folder() / "collector.db", test::readFile(sql / "collector.sql"));
  // Runs after the schema script, because these inserts need the tables it creates.
  runSql(databaseFile(), kRows);
}

std::unique_ptr<LocalPage> FuzzSite::newPage() const {
  LocalPageSettings settings;
  settings.webRoot = webRoot();
  settings.siteFolder = folder();
  // A fixed clock keeps time-dependent output the same on every run.
  settings.now = rt::parseDate(u"2008-05-03 07:04:09");
  settings.syslog = false;
  auto page = std::make_unique<LocalPage>(factory_, settings);
  page->session().set(u"connstr", u"Driver=SQLite;Database=site.db");
  page->session().set(u"cinfoconnstr", u"Driver=SQLite;Database=collector.db");
  return page;
}

std::shared_ptr<component::Zolcode4> FuzzSite::component(LocalPage& page) {
  auto object =
      std::dynamic_pointer_cast<component::Zolcode4>(page.createObject(u"vaxor.zolcode4"));
  std::vector<Variant> none;
  // Callers get a component that syscode has already prepared.
  object->invoke(u"syscode", CallKind::Method, none);
  return object;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  // Truncating means a shorter input leaves none of an earlier run's bytes behind.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vaxor::fuzz
