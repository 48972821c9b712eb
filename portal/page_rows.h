#pragma once
// A member's page list as [User].UserPage stores it.

#include <string>
#include <string_view>
#include <vector>

#include "portal/page_list.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor::portal {

// The list text of the member `userId` (a whole number); "" when there is no such member.
std::u16string readPageList(db::Connection& conn, std::u16string_view userId);
void writePageList(db::Connection& conn, std::u16string_view userId,
                   const std::vector<PortalPage>& pages);

}  // namespace vaxor::portal
