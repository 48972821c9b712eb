#pragma once
// The channel members of vaxor.MySelf as pages call them by name: ChannelConn, CloseTConn,
// ShowChannel and bodybar.

#include "host/dispatch.h"
#include "member/myself.h"

namespace vaxor::portal {

// Adds them to the table of PortalSelf; every object the table serves is a PortalSelf.
void addChannelMembers(MemberTable<member::MySelf>& table);

}  // namespace vaxor::portal
