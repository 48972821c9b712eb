#pragma once
// The body of a channel module in the module area of a portal page, rendered in process: the
// stored search goes to the channel list as a request of its own ("shownow" 1), on the page's
// session, site connection and clock, instead of the server fetching its own channel page.

#include <string>
#include <string_view>

namespace vaxor::portal {

class PortalSelf;

// What the channel list answers for the module whose source is `modelId` and whose stored
// search is `storedSearch` ("config=house_esf&action=depage&Province=..."), to follow the box
// head the module area wrote: the entries, the more link and the two closing "</div>". A
// channel database that does not open, or a search that fails, shows a short message in the
// box, which is closed all the same; the failure goes to the event log.
// `page` is the object drawing the module area, with its site connection open.
std::u16string channelModuleBody(PortalSelf& page, std::u16string_view modelId,
                                 std::u16string_view storedSearch);

}  // namespace vaxor::portal
