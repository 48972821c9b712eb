/*
 * Loads feed bytes into a DOM document, copies the first channel's title and link and each item's
 * title, link and pubDate as text into a new Feed, and moves the document into it.
 */
#include "portal/feed.h"

namespace vaxor::portal {

std::shared_ptr<const Feed> parseFeed(std::string_view bytes, std::u16string& error) {
  auto document = std::make_shared<xml::DomDocument>();
  if (!document->loadBytes(bytes)) {
    error = document->parseError();
    return nullptr;
  }
  auto feed = std::make_shared<Feed>();
  const pugi::xml_document& root = document->document();
  if (pugi::xml_node channel = xml::firstElement(root, "channel")) {
    feed->channelTitle = xml::elementText(xml::firstElement(channel, "title"));
    feed->channelLink = xml::elementText(xml::firstElement(channel, "link"));
  }
  xml::forEachElement(root, "item", [&](pugi::xml_node item) {
    feed->items.push_back({xml::elementText(xml::firstElement(item, "title")),
                           xml::elementText(xml::firstElement(item, "link")),
                           xml::elementText(xml::firstElement(item, "pubDate"))});
    // The callback answers false once the sixth item is pushed (kShownItems is 6), so no seventh
    // is taken.
    return feed->items.size() < kShownItems;
  });
  feed->document = std::move(document);
  return feed;
}

}  // namespace vaxor::portal
