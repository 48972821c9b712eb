// The module area of a portal page (seluserpagecon): one box per module of the page, in the
// order the modules were added.

#include <cmath>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/page/server.h"
#include "host/runtime.h"
#include "portal/catalogue_rows.h"
#include "portal/channel_module.h"
#include "portal/feed_items.h"
#include "portal/feed_reader.h"
#include "portal/module_box.h"
#include "portal/page_rows.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

// A stored module: title, source and, for a channel, the stored search.
struct StoredModule {
  std::u16string id, title, source, query;
  bool channel = false;
};

StoredModule parseModule(std::u16string id, std::u16string_view content) {
  auto parts = rt::Split(content, u"$|$");
  StoredModule module;
  module.id = std::move(id);
  if (!parts.empty()) module.title = parts[0];
  if (parts.size() > 1) module.source = parts[1];
  if (parts.size() > 2) {
    module.channel = true;
    module.query = parts[2];
  }
  return module;
}

// The value of a "key=value" pair of a stored search.
std::u16string pairValue(std::u16string_view pair) {
  // Example: "type=house_sell" gives "house_sell"; a pair without "=" gives "".
  auto parts = rt::Split(pair, u"=");
  return parts.size() > 1 ? parts[1] : std::u16string();
}

}  // namespace

std::u16string PortalSelf::preparedBlockBody(std::u16string_view modelid) const {
  std::optional<CatalogueModule> module;
  // Only a modelid that reads as a whole number is looked up. For "3.5" or "abc", module stays
  // empty and the box is only closed.
  if (auto number = rt::parseNumber(modelid); number && *number == std::floor(*number)) {
    module = catalogueModule(connection(), db::sqlIntegerText(Variant(modelid)));
  }
  if (!module) return std::u16string(kBoxEnd);
  return feedItems(catalogueFeedAddress(module->layoutpath), 0) +
         readAllLink(module->morelink, false) + std::u16string(kBoxEnd);
}

std::u16string PortalSelf::currentPage() {
  // The page cookie wins. Without one, the first page of the member's list becomes current and is
  // written to the cookie. An empty list answers "", which the caller takes as no page to show.
  std::u16string page = pageCookie(u"JXUserPage");
  if (page.empty()) {
    auto pages = parsePageList(readPageList(connection(), memberId()));
    if (pages.empty()) return {};
    page = db::sqlIntegerText(Variant(pages.front().number));
    wCook(u"JXUserPage", page);
    return page;
  }
  return db::sqlIntegerText(Variant(page));
}

void PortalSelf::seluserpagecon() {
  const std::u16string userId = memberId();
  if (userId.empty()) return;
  std::u16string page;
  // An id in the request switches the page and is remembered in the cookie.
  if (std::u16string id = request().item(u"id"); !id.empty()) {
    page = db::sqlIntegerText(Variant(id));
    wCook(u"JXUserPage", page);
  } else if (pageCookie(u"JXUserPage").empty()) {
    page = currentPage();
  } else if (pageCookie(u"JXUserPage") == pageCookie(u"JXDelUserPage")) {
    return;  // the page shown was just deleted
  } else {
    page = currentPage();
  }
  if (page.empty()) return;

  std::vector<StoredModule> modules;
  {
    db::Recordset rs;
    rs.open(u"select PageContent,id from [UserPageCon] where PageNum = " + page + u" and userid =" +
                userId + u" order by PageTime Asc",
            connection());
    for (; !rs.eof(); rs.moveNext()) {
      modules.push_back(parseModule(rt::CStr(rs.field(u"id")), rt::text(rs.field(u"PageContent"))));
    }
    rs.close();
  }

  std::u16string boxes;
  for (const StoredModule& module : modules) {
    std::u16string key;
    // A channel's key joins boxKey(source), a suffix for the house_* type named by the last pair,
    // and the digest of the URL-encoded values from the third pair on. Example:
    // "a=1&b=2&c=x&t=house_buy" gives the suffix "buy" and the digest of "_x_house_buy".
    if (module.channel) {
      auto pairs = rt::Split(module.query, u"&");
      key = boxKey(module.source);
      if (!pairs.empty()) {
        const std::u16string last = pairValue(pairs.back());
        if (last == u"house_sell") key += u"sell";
        if (last == u"house_buy") key += u"buy";
        if (last == u"house_hack") key += u"hack";
        if (last == u"house_hire") key += u"hire";
      }
      std::u16string values;
      for (std::size_t i = 2; i < pairs.size(); ++i) {
        values += u"_" + server().URLEncode(pairValue(pairs[i]));
      }
      key += u"_" + MD5(values, false);
    } else if (module.source.find(u"://") != std::u16string::npos) {
      key = boxKey(MD5(module.source, false));
    } else {
      key = boxKey(module.source);
    }
    boxes += u"<div id=" + quotedKey(key) + u" class='UserPageCon'>" +
             boxHead(key, module.title, module.id);

    if (module.channel) {
      boxes += channelModuleBody(*this, module.source, module.query);
    } else if (module.source.find(u"://") != std::u16string::npos) {
      // Feeds come from the process cache, so a page with many feed boxes fetches each feed at
      // most once per freshness period.
      FeedRead read = readFeed(module.source, fetchPolicy());
      if (read.feed) {
        boxes += feedItemsMarkup(*read.feed, module.source, 0, getUrl()) +
                 readAllLink(read.feed->channelLink, true);
      } else {
        // A feed that fails shows the fixed unreadable message; kBoxEnd still follows, so the box
        // closes.
        boxes += kUnreadableFeed;
      }
      boxes += kBoxEnd;
    } else {
      // Anything else is a catalogue modelid, and preparedBlockBody writes the box end itself.
      boxes += preparedBlockBody(module.source);
    }
  }
  response().Write(boxes);
}

}  // namespace vaxor::portal
