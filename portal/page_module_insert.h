#pragma once
// Adds a module to one of a member's portal pages ([UserPageCon]).

#include <cstdint>
#include <string_view>

#include "host/variant.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor::portal {

// Inserts `content` on page `pageNumber` of the member `userId` (both whole numbers, checked
// by the caller) at the time `now`, and returns the module's ID: one above the highest ID of
// that page's modules, 1 for the first. Reading the highest ID and inserting are one
// transaction, so two additions at once never share an ID.
int64_t insertPageModule(db::Connection& conn, std::u16string_view userId,
                         std::u16string_view pageNumber, std::u16string_view content, Date now);

}  // namespace vaxor::portal
