#pragma once
// Questions the publish command asks the site database before it starts, so that a run asked
// for rows that are not there fails instead of reporting an empty success.

#include <string>
#include <string_view>
#include <vector>

#include "cli/site_settings.h"

namespace vaxor::cli {

// The numbers of `ids` (digits only) that name no row of `table` by its key column `keyColumn`,
// in the order given. Throws SettingsError when the site database cannot be read.
std::vector<std::string> missingRows(const SiteSettings& settings, std::u16string_view table,
                                     std::u16string_view keyColumn,
                                     const std::vector<std::string>& ids);

}  // namespace vaxor::cli
