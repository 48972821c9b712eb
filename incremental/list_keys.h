#pragma once
// The keys of an article list as its key statement gives them now, in order.

#include <cstdint>
#include <string>
#include <vector>

namespace vaxor::db {
class Connection;
}  // namespace vaxor::db

namespace vaxor::incremental {

std::vector<int64_t> listKeys(db::Connection& site, const std::u16string& keyQuery);

}  // namespace vaxor::incremental
