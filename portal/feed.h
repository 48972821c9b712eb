#pragma once
// A feed as the portal reads it: the title and link of its first channel and its items, taken
// from the document the way the portal's markup names them (the first "title", "link" and
// "pubDate" element of each "item"), together with the document itself for pages that read it
// further.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/xml/dom_object.h"

namespace vaxor::portal {

struct FeedItem {
  std::u16string title, link, date;
};

struct Feed {
  // Texts of the first "title" and "link" elements of the first "channel" element; "" without.
  std::u16string channelTitle, channelLink;
  // The first items in document order, at most kShownItems of them.
  std::vector<FeedItem> items;
  // The whole document.
  std::shared_ptr<const xml::DomDocument> document;
};

// A portal box lists at most this many items of a feed.
inline constexpr std::size_t kShownItems = 6;

// The feed that `bytes` hold, or nullptr with the reason in `error` for bytes that are no
// well-formed document. A document without items is a feed without items.
std::shared_ptr<const Feed> parseFeed(std::string_view bytes, std::u16string& error);

}  // namespace vaxor::portal
