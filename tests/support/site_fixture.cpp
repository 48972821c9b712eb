/*
 * Builds a temporary site. Its two SQLite files are copied from images made once per program from
 * schema scripts. A Config row is inserted into the site database. A LocalPage is made whose
 * session names both databases, and the component is created on it. newPage replaces the page and
 * component but carries the session over, and call forwards by name to the component. The direct
 * connection is opened lazily and kept.
 */
#include "tests/support/site_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>

#include "app/objects.h"
#include "host/db/create_database.h"
#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::test {
namespace {

// A new database from a schema script, made once per test program and then copied: creating
// one from the script costs far more than copying its file.
void makeDatabase(const std::filesystem::path& file, const char* schemaName) {
  // A static cache keyed by schema name holds the bytes of each fresh database for the life of the
  // test program.
  static std::map<std::string, std::string> made;
  auto it = made.find(schemaName);
  if (it == made.end()) {
    // The scratch folder is removed at the end of this block, after its file has been read into
    // the cache.
    TempDir scratch;
    std::filesystem::path fresh = scratch.path() / "fresh.db";
    db::createDatabase(fresh,
                       readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / schemaName));
    it = made.emplace(schemaName, readFile(fresh)).first;
  }
  std::ofstream(file, std::ios::binary).write(it->second.data(),
                                              static_cast<std::streamsize>(it->second.size()));
}

}  // namespace

SiteFixture::SiteFixture(SiteOptions options) : options_(std::move(options)) {
  // Registered first, because newPage creates the component through this factory.
  app::registerAllObjects(factory_);
  std::filesystem::create_directories(webRoot());
  makeDatabase(databaseFile(), "site.sql");
  makeDatabase(dir_.path() / "collector.db", "collector.sql");
  // The SysVer value depends on serverDialect; the other columns come from the options.
  sql("INSERT INTO Config (SiteUrl, SiteName, SitePath, SaveUpFilesPath, CgiPath, MakeArticleNum,"
      " MakeFileNameFormat, HitsOfHot, SysVer, useFTP) VALUES ('" + options_.siteUrl +
      "', '示例网站', '" + options_.sitePath + "', 'UploadFiles/', '/cgi/', 20, '1', 100, '" +
      (options_.serverDialect ? "4.1 SQL B" : "4.1 ACC") + "', 0)");
  newPage(options_.connect);
}

SiteFixture::~SiteFixture() {
  // Releases the component, then the page, then the connection. In default member order the
  // connection would go first.
  component_.reset();
  page_.reset();
  connection_.reset();
}

void SiteFixture::sql(std::string_view statements) {
  sqlite3* db = nullptr;
  // Opens a fresh handle for each call, so no handle stays open between arrangements.
  ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, std::string(statements).c_str(), nullptr, nullptr, &message);
  // EXPECT rather than ASSERT, so the handle is still closed after a failed statement.
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << statements;
  sqlite3_free(message);
  sqlite3_close(db);
}

db::Connection& SiteFixture::connection() {
  // Opened on first use and reused after that.
  if (!connection_) {
    connection_ = std::make_shared<db::Connection>();
    connection_->setSiteFolder(folder());
    connection_->open(u"Driver=SQLite;Database=site.db");
  }
  return *connection_;
}

void SiteFixture::newPage(bool connect) {
  // The component goes before the page it was created on.
  component_.reset();
  std::vector<std::pair<std::u16string, Variant>> session;
  // The session is copied out before the old page is destroyed.
  if (page_) session = page_->session().contents().items();
  page_.reset();
  LocalPageSettings settings;
  settings.webRoot = webRoot();
  settings.siteFolder = folder();
  settings.now = rt::parseDate(fromUtf8(options_.now));
  settings.syslog = false;
  settings.fetch = options_.fetch;
  page_ = std::make_unique<LocalPage>(factory_, settings);
  // A page without carried-over values gets the two connection strings; later pages get the copied
  // values instead.
  if (session.empty()) {
    page_->session().set(u"connstr", u"Driver=SQLite;Database=site.db");
    page_->session().set(u"cinfoconnstr", u"Driver=SQLite;Database=collector.db");
  } else {
    for (auto& [k, v] : session) page_->session().set(k, v);
  }
  // dynamic_pointer_cast gives null when the created object is not a Zolcode4.
  component_ =
      std::dynamic_pointer_cast<component::Zolcode4>(page_->createObject(u"vaxor.zolcode4"));
  if (connect) call(u"syscode");
}

Variant SiteFixture::call(std::u16string_view method, std::vector<Variant>& args) {
  return component_->invoke(method, CallKind::Method, args);
}

// Inside this overload the temporary has a name, so it binds to the lvalue overload; written-back
// values are dropped with it.
Variant SiteFixture::call(std::u16string_view method, std::vector<Variant>&& args) {
  return call(method, args);
}

std::u16string SiteFixture::takeResponse() {
  std::u16string text = page_->responseText();
  // Clearing the sink means the next takeResponse returns only text written after this one.
  page_->sink().clear();
  return text;
}

std::u16string SiteFixture::readPage(std::string_view webPath) const {
  // substr(bool) drops one leading slash: "/a/b.htm" becomes "a/b.htm". An absolute path joined
  // with / would replace webRoot instead.
  return decodeText(readFile(webRoot() / std::string(webPath).substr(webPath.starts_with('/'))),
                    kDefaultCharset);
}

bool SiteFixture::exists(std::string_view webPath) const {
  return std::filesystem::exists(webRoot() / std::string(webPath).substr(webPath.starts_with('/')));
}

}  // namespace vaxor::test
