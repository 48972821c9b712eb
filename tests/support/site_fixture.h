#pragma once
// A temporary site for tests: a folder with the web root "www/", a site database "site.db" made
// from sql/site.sql with one Config row, a page whose session names the database, and a
// component object started on that page with syscode already called.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component/zolcode4.h"
#include "host/db/connection.h"
#include "host/local/local_page.h"
#include "host/page/factory.h"
#include "tests/support/temp_dir.h"

namespace vaxor::test {

struct SiteOptions {
  bool serverDialect = true;        // SysVer "SQL B" or the file-database marker
  std::string now = "2008-05-03 07:04:09";
  std::string sitePath = "/";
  std::string siteUrl = "http://www.example.com/";
  bool connect = true;              // create the component and call syscode
  http::FetchPolicy fetch{};        // how the page fetches remote pages
};

class SiteFixture {
 public:
  explicit SiteFixture(SiteOptions options = {});
  ~SiteFixture();

  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path webRoot() const { return dir_.path() / "www"; }
  std::filesystem::path databaseFile() const { return dir_.path() / "site.db"; }
  const TempDir& dir() const { return dir_; }

  // Runs engine SQL on the site database directly (several statements allowed), for arranging
  // rows; fails the test on an error.
  void sql(std::string_view statements);
  // A direct connection on the site database, in the server dialect.
  db::Connection& connection();

  LocalPage& page() { return *page_; }
  component::Zolcode4& component() { return *component_; }
  const ObjectFactory& factory() const { return factory_; }
  // A fresh page and component, with the same session values.
  void newPage(bool connect = true);

  // Calls a method of the component by name; written-back values land in `args`.
  Variant call(std::u16string_view method, std::vector<Variant>& args);
  Variant call(std::u16string_view method, std::vector<Variant>&& args = {});
  // Everything written to the response so far, and then forgets it.
  std::u16string takeResponse();
  // A published file, decoded from code page 936; "" when it is missing.
  std::u16string readPage(std::string_view webPath) const;
  bool exists(std::string_view webPath) const;

 private:
  SiteOptions options_;
  TempDir dir_;
  ObjectFactory factory_;
  std::unique_ptr<LocalPage> page_;
  std::shared_ptr<component::Zolcode4> component_;
  std::shared_ptr<db::Connection> connection_;
};

}  // namespace vaxor::test
