// The portal's fetches: feeds through the cache of feed_reader.h, pages and documents through
// the one HTTP client with the site's fetch policy.

#include "host/encoding/cp936_table.h"
#include "host/http/xmlhttp_object.h"
#include "host/runtime.h"
#include "portal/feed_items.h"
#include "portal/feed_reader.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

// A GET of `url`; ScriptError when no whole answer arrives.
std::shared_ptr<http::XmlHttpRequest> get(const http::FetchPolicy& policy, std::u16string_view url,
                                          std::u16string_view contentType = {}) {
  auto request =
      std::make_shared<http::XmlHttpRequest>(u"Microsoft.XMLHTTP", policy, std::filesystem::path());
  request->open(Variant(u"GET"), Variant(url));
  if (!contentType.empty())
    request->setRequestHeader(Variant(u"Content-Type"), Variant(contentType));
  request->send(Variant());
  return request;
}

}  // namespace

const http::FetchPolicy& PortalSelf::fetchPolicy() const {
  static const http::FetchPolicy defaults;
  return context() ? context()->fetch : defaults;
}

std::u16string PortalSelf::catalogueFeedAddress(std::u16string_view layoutpath) const {
  if (layoutpath.find(u"://") != std::u16string_view::npos) return std::u16string(layoutpath);
  return getUrl() + rt::Replace(layoutpath, u"../", u"/");
}

std::u16string PortalSelf::feedItems(std::u16string_view url, long cut) const {
  // A path of the site is read from the site's own address.
  std::u16string address(url);
  if (address.find(u"://") == std::u16string::npos) address = getUrl() + address;
  FeedRead read = readFeed(address, fetchPolicy());
  if (!read.feed) return std::u16string(kUnreadableFeed);
  return feedItemsMarkup(*read.feed, url, cut, getUrl());
}

std::u16string PortalSelf::getXML(std::u16string_view url, const Variant& lenth) const {
  long cut = 0;
  if (lenth.isNumeric() || (lenth.isString() && rt::parseNumber(lenth.str()))) {
    double n = rt::CDbl(lenth);
    if (n > 0) cut = rt::CLng(lenth);
  }
  return feedItems(url, cut);
}

Variant PortalSelf::getUXML(std::u16string_view url) const {
  FeedRead read = readFeed(url, fetchPolicy());
  if (!read.feed) return Variant(ObjectPtr(std::make_shared<xml::DomDocument>()));
  // Each caller gets a document of its own.
  auto document = std::make_shared<xml::DomDocument>(*read.feed->document);
  return Variant(ObjectPtr(std::move(document)));
}

std::u16string PortalSelf::ZQcnGet(std::u16string_view url) const {
  return get(fetchPolicy(), url)->responseText();
}

std::u16string PortalSelf::getHtml(std::u16string_view url) const {
  return bytes2BSTR(Variant(get(fetchPolicy(), url, u"text/HTML")->responseBody()));
}

std::u16string PortalSelf::bytes2BSTR(const Variant& bytes) {
  if (!bytes.isArray()) return rt::CStr(bytes);
  const auto& items = bytes.array().items;
  const auto& decode = cp936::tables().decode;
  std::u16string text;
  text.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto lead = static_cast<uint8_t>(rt::CLng(items[i]));
    if (lead < 0x80) {
      text += static_cast<char16_t>(lead);
    } else if (i + 1 < items.size()) {
      const auto trail = static_cast<uint8_t>(rt::CLng(items[++i]));
      text += decode[static_cast<uint16_t>(lead << 8 | trail)];
    } else {
      // A lead byte at the very end has lost its second byte.
      text += u'\uFFFD';
    }
  }
  return text;
}

}  // namespace vaxor::portal
