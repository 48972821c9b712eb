/*
 * Builds the markup of a feed box's item list and prepares feed addresses for it. feedItemsMarkup
 * resolves each relative item link against a base taken from the feed's URL or the site address,
 * cuts long titles, and writes an href only when isWebAddress accepts the address. feedAddressOf
 * turns the request encoding of a feed address back into "&" and "?".
 */
#include "portal/feed_items.h"

#include "host/markup_escapes.h"
#include "host/runtime.h"
#include "member/markup_escape.h"

namespace vaxor::portal {
namespace {

// "scheme://host" of an absolute address: its parts 0 and 2 split at "/".
std::u16string schemeAndHost(std::u16string_view url) {
  auto parts = rt::Split(url, u"/");
  std::u16string base = parts.empty() ? std::u16string() : parts[0];
  base += u"//";
  if (parts.size() > 2) base += parts[2];
  return base;
}

std::u16string number(std::size_t n) {
  return rt::CStr(Variant::number(static_cast<int64_t>(n)));
}

}  // namespace

std::u16string feedAddressOf(std::u16string_view sent) {
  return rt::Replace(rt::Replace(sent, u"@@", u"&"), u"##", u"?");
}

bool isWebAddress(std::u16string_view address) {
  const std::u16string lower = rt::LCase(address.substr(0, 8));
  return (lower.starts_with(u"http://") || lower.starts_with(u"https://")) &&
         isLinkableAddress(address);
}

std::u16string feedItemsMarkup(const Feed& feed, std::u16string_view url, long cut,
                               std::u16string_view siteAddress) {
  const bool absolute = url.find(u"://") != std::u16string_view::npos;
  const std::u16string base = absolute ? schemeAndHost(url) : std::u16string(siteAddress);
  std::u16string out;
  for (std::size_t k = 0; k < feed.items.size() && k < kShownItems; ++k) {
    const FeedItem& item = feed.items[k];
    const std::u16string address =
        item.link.find(u"://") != std::u16string::npos ? item.link : base + item.link;
    const std::u16string hint = cut > 0 ? item.title + u" " + item.date : item.date;
    std::u16string shown = item.title;
    // Example: with cut 12, a 15-character title shows its first 12 characters and "..."; a title
    // of 12 characters shows whole.
    if (cut > 0 && static_cast<long>(shown.size()) > cut) shown = shown.substr(0, cut) + u"...";
    out += u"<a ";
    if (isWebAddress(address)) out += u"href='" + attributeText(address) + u"' ";
    out += u"title='" + attributeText(member::escapeMarkup(hint)) + u"' target=_blank>" +
           number(k + 1) + u". " + member::escapeMarkup(shown) + u"</a><br>";
  }
  return out;
}

}  // namespace vaxor::portal
