#pragma once
// A site for the harnesses that need one, made once per process in a temporary folder and removed
// when the process ends: the web root "www/", the site and collector databases from the schema
// scripts with the Config row, two classes, a few articles and a product.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "component/zolcode4.h"
#include "host/local/local_page.h"
#include "tests/support/temp_dir.h"

namespace vaxor::fuzz {

class FuzzSite {
 public:
  static FuzzSite& get();

  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path webRoot() const { return folder() / "www"; }
  std::filesystem::path databaseFile() const { return folder() / "site.db"; }
  const ObjectFactory& factory() const { return factory_; }

  // A fresh page whose session names the two databases.
  std::unique_ptr<LocalPage> newPage() const;
  // A component object on `page` with syscode called.
  static std::shared_ptr<component::Zolcode4> component(LocalPage& page);

 private:
  FuzzSite();
  test::TempDir dir_;
  ObjectFactory factory_;
};

// Writes `bytes` to `file`, making its folders.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vaxor::fuzz
