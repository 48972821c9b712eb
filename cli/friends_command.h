#pragma once
// vaxor friends: the operator's view of the friend-link applications that FriendSiteReg.asp
// stores, and their approval.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

void addFriendsCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
