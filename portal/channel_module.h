#pragma once
// The body of a channel module in a page's module area. The module keeps the search it was added
// with; its listing is what the channel search answers for that search with "shownow" 1 (the
// listing and the box's end). The search runs in this process, as a request of its own made
// from the stored search: the same session and cookies, a fresh answer, no request from the
// server to itself.

#include <string>
#include <string_view>

namespace vaxor::portal {

class PortalSelf;

// The listing of the channel module `modelId` with the stored search `query` ("key=value" pairs
// joined by "&"), its box closed.
std::u16string channelModuleBody(const PortalSelf& self, std::u16string_view modelId,
                                 std::u16string_view query);

}  // namespace vaxor::portal
