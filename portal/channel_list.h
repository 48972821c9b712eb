#pragma once
// The portal's site channels: the newest entries of a channel search, offered as a module or
// added to the member's current page, read from the channel's own database ("TConn").
//
// The channel databases are named by the host, never by a request: the session value "TstrCon"
// is a connection string without the database ("Driver=SQLite;Folder=data/channels" opens
// data/channels/House.db), "qz" a suffix of the databases' names. The addresses of the
// channels' public sites are the application values "HouseSiteUrl", "LoveSiteUrl" and
// "JobSiteUrl".

#include <string_view>

namespace vaxor::portal {

class PortalSelf;

// Opens TConn on the channel database `name` (House, Love or Job). ScriptError 5 for any
// other name; a database that does not open writes the channel connection message and ends
// the response.
void channelConn(PortalSelf& self, std::u16string_view name);
// Closes and releases TConn; ScriptError 424 when there is none.
void closeTConn(PortalSelf& self);

// The channel search of the request: opens the site connection, answers, closes it again.
// With "shownow" 1 it answers the body of a stored module (the entries, the more link and the
// end of the box the module area opened); the module area runs it in process, as a request of
// its own made from the stored search.
void showChannel(PortalSelf& self);
// The same on a site connection the caller keeps open (the object's Conn).
void answerChannel(PortalSelf& self);

// Adds the channel search that answerChannel has set up (Channel_sb, Config, filename,
// filename1, q) to the member's current page and starts its box in Responsetxt. Without a
// signed-in member it adds nothing.
void bodybar(PortalSelf& self);

}  // namespace vaxor::portal
