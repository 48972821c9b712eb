#pragma once
// The catalogue of portal modules as the site database keeps it: modules (modelcode) sorted
// into a tree of classes ([ModelClass]).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::db {
class Connection;
}

namespace vaxor::portal {

struct CatalogueModule {
  std::u16string modelid, modelname, layoutpath, morelink;
  bool channel = false;  // isChannel other than 0
};

struct CatalogueClass {
  std::u16string classid, classname;
  long depth = 0;
};

// The module `modelid` (a whole number, checked by the caller), or none.
std::optional<CatalogueModule> catalogueModule(db::Connection& conn, std::u16string_view modelid);
// The modules of the class `classid`, in the order of their numbers.
std::vector<CatalogueModule> classModules(db::Connection& conn, std::u16string_view classid);
// The classes below `parentid` (0 for the top), in the order of their numbers.
std::vector<CatalogueClass> childClasses(db::Connection& conn, std::u16string_view parentid);

}  // namespace vaxor::portal
