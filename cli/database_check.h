#pragma once
// Before a publishing run touches a page: the site database must be sound and hold what the
// publishers read. A damaged or foreign file would otherwise publish pages that lack their
// settings, lists and articles over the good ones.

#include <optional>
#include <string>

#include "cli/site_settings.h"

namespace vaxor::cli {

// Why the site database cannot be published from (a sentence naming the file and the fault), or
// nullopt when it can.
std::optional<std::string> siteDatabaseProblem(const SiteSettings& settings);

}  // namespace vaxor::cli
