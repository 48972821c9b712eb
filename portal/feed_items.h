#pragma once
// The list of a feed box: for each shown item "<a href='ADDRESS' title='HINT' target=_blank>"
// + its position from 1 + ". " + its title + "</a><br>". Feed texts are written escaped for
// where they stand, and an item address becomes a link only when it is http or https.

#include <string>
#include <string_view>

#include "portal/feed.h"

namespace vaxor::portal {

// Shown in a box in place of the items of a feed that cannot be read.
inline constexpr std::u16string_view kUnreadableFeed = u"<p align=center>此订阅暂时无法读取！</p>";

// The items of `feed`, read from `url`. A relative item link gets `siteAddress` in front when
// `url` is a path of the site, else the scheme and host of `url`. With `cut` above 0 a title
// longer than `cut` characters shows its first `cut` and "...", and the hint is the title, a
// blank and the date; otherwise the whole title shows and the hint is the date.
std::u16string feedItemsMarkup(const Feed& feed, std::u16string_view url, long cut,
                               std::u16string_view siteAddress);

// A feed address as request values carry it, with "@@" for "&" and "##" for "?", written out.
std::u16string feedAddressOf(std::u16string_view sent);

// Whether a feed's address may become a link: "http://" or "https://" in any case, with nothing
// that can hide another scheme.
bool isWebAddress(std::u16string_view address);

}  // namespace vaxor::portal
