#include "incremental/site_inputs.h"

#include <algorithm>
#include <array>

#include "host/content_hash.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::incremental {
namespace {

// Every table a published page can show, besides Article.
constexpr std::array<std::u16string_view, 15> kPageTables = {
    u"Config",   u"ArticleClass", u"Layout",     u"Special",   u"SpecialClass",
    u"site",     u"Vote",         u"LinkWord",   u"Info_Soft", u"Info_Music",
    u"Info_Mov", u"Info_Pic",     u"ec_product", u"EC_Price",  u"FriendSite"};

// The table's rows, each digested alone and the digests sorted, so that the order an engine
// returns them in does not matter. A table the site does not have counts as such.
void addTable(ContentHash& hash, db::Connection& site, std::u16string_view table) {
  hash.addField(table);
  db::Recordset rs;
  try {
    rs.open(u"select * from " + std::u16string(table), site, db::kCursorKeyset, db::kLockReadOnly);
  } catch (const ScriptError&) {
    hash.add(std::string_view("missing"));
    return;
  }
  std::vector<std::string> rows;
  if (rs.isOpen()) {
    for (; !rs.eof(); rs.moveNext()) {
      ContentHash row;
      for (int i = 0; i < rs.fieldCount(); ++i) {
        const Variant& value = rs.field(i);
        row.add(static_cast<int64_t>(value.type())).addField(rt::text(value));
      }
      rows.push_back(row.hex());
    }
    rs.close();
  }
  std::sort(rows.begin(), rows.end());
  for (const auto& row : rows) hash.add(row);
}

}  // namespace

std::string siteInputsDigest(db::Connection& site, const std::vector<std::filesystem::path>& files,
                             std::string_view extra) {
  ContentHash hash;
  hash.addField(extra);
  for (std::u16string_view table : kPageTables) addTable(hash, site, table);
  std::vector<std::filesystem::path> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const auto& file : sorted) {
    hash.addField(file.string());
    try {
      hash.add(std::string_view(fileHash(file)));
    } catch (const ScriptError&) {
      hash.add(std::string_view("missing"));
    }
  }
  return hash.hex();
}

}  // namespace vaxor::incremental
