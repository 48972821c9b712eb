#pragma once
// vaxor friends: the operator's view of the friend-link applications that FriendSiteReg.asp
// stores, and their approval.

#include <ostream>
#include <string>
#include <vector>

namespace vaxor::cli {

int runFriendsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
