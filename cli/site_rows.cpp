/*
 * Finds which of a list of row ids are absent from a table of the site database, using one IN
 * query over all the ids.
 */
#include "cli/site_rows.h"

#include <set>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::cli {

std::vector<std::string> missingRows(const SiteSettings& settings, std::u16string_view table,
                                     std::u16string_view keyColumn,
                                     const std::vector<std::string>& ids) {
  if (ids.empty()) return {};
  std::u16string list;
  // The ids go into the SQL text unchanged, so ids 7 and 12 give the condition in (7,12).
  for (const auto& id : ids) list += (list.empty() ? u"" : u",") + fromUtf8(id);
  std::set<std::string> present;
  try {
    db::Connection site;
    site.setSiteFolder(settings.folder);
    site.open(settings.connstr);
    std::shared_ptr<db::Recordset> rows =
        site.execute(u"select " + std::u16string(keyColumn) + u" from " + std::u16string(table) +
                     u" where " + std::u16string(keyColumn) + u" in (" + list + u")");
    for (; !rows->eof(); rows->moveNext()) present.insert(toUtf8(rt::CStr(rows->field(0))));
    rows->close();
    site.close();
  } catch (const ScriptError& e) {
    throw SettingsError{"cannot read the site database: " + toUtf8(e.description())};
  }
  std::vector<std::string> missing;
  for (const auto& id : ids) {
    // "007" names row 7.
    std::string number = id.substr(std::min(id.find_first_not_of('0'), id.size() - 1));
    if (!present.contains(number)) missing.push_back(id);
  }
  return missing;
}

}  // namespace vaxor::cli
