#pragma once
// A digest of everything the published pages read besides the articles: the other tables that
// pages show (configuration, classes, templates kept in the database, link words, polls, sub-sites,
// specials, galleries and downloads, products, friend links), the template and label files, and
// whatever the caller adds (the run's settings, the program itself). When it differs from the
// last run's, any page may have changed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::db {
class Connection;
}  // namespace vaxor::db

namespace vaxor::incremental {

std::string siteInputsDigest(db::Connection& site, const std::vector<std::filesystem::path>& files,
                             std::string_view extra);

}  // namespace vaxor::incremental
