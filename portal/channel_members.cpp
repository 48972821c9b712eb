/*
 * Registers four script-callable methods on the MySelf member table, each casting the object to
 * PortalSelf and forwarding to a channel list function; each returns an empty Variant.
 */
#include "portal/channel_members.h"

#include "host/runtime.h"
#include "portal/channel_list.h"
#include "portal/portal_self.h"

namespace vaxor::portal {

void addChannelMembers(MemberTable<member::MySelf>& t) {
  t.method(u"ChannelConn", 1, [](member::MySelf& o, Args& a) {
    // The one argument is turned into text with CStr before it names the channel database.
    channelConn(static_cast<PortalSelf&>(o), rt::CStr(a[0]));
    return Variant();
  });
  t.method(u"CloseTConn", 0, [](member::MySelf& o, Args&) {
    closeTConn(static_cast<PortalSelf&>(o));
    return Variant();
  });
  t.method(u"ShowChannel", 0, [](member::MySelf& o, Args&) {
    showChannel(static_cast<PortalSelf&>(o));
    return Variant();
  });
  t.method(u"bodybar", 0, [](member::MySelf& o, Args&) {
    bodybar(static_cast<PortalSelf&>(o));
    return Variant();
  });
}

}  // namespace vaxor::portal
