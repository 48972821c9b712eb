// Adding modules to and removing them from the member's current page (DePage).

#include "host/db/connection.h"
#include "host/db/iso_date.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "portal/catalogue_rows.h"
#include "portal/feed_items.h"
#include "portal/feed_reader.h"
#include "portal/module_box.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

// The number of an existing module of the page with exactly this content, or "".
std::u16string moduleWithContent(db::Connection& conn, const std::u16string& where,
                                 std::u16string_view content) {
  db::Recordset rs;
  // Ordering by PageTime ascending makes the first row the earliest-added module with this
  // content.
  rs.open(u"select ID from UserPageCon where " + where + u" and PageContent = " +
              db::sqlTextLiteral(content) + u" order by PageTime Asc",
          conn);
  std::u16string id = rs.eof() ? std::u16string() : rt::CStr(rs.field(u"ID"));
  rs.close();
  return id;
}

// Puts a module with `content` on the page and answers its number; a module of the page with
// the same content is not added twice, and its own number is the answer.
std::u16string addModule(db::Connection& conn, std::u16string_view userId, std::u16string_view page,
                         std::u16string_view content, Date now) {
  // Both queries share this filter, so numbering and the duplicate check stay within one member's
  // page.
  const std::u16string where =
      u"pagenum=" + std::u16string(page) + u" and userid = " + std::u16string(userId);
  db::Recordset rs;
  rs.open(u"select top 1 ID from UserPageCon where " + where + u" order by ID Desc", conn);
  // An empty page needs no duplicate search, and its first module gets ID 1.
  const bool first = rs.eof();
  const int64_t highest = first ? 0 : db::sqlInteger(rs.field(u"ID"));
  rs.close();
  if (!first) {
    if (std::u16string existing = moduleWithContent(conn, where, content); !existing.empty()) {
      return existing;
    }
  }
  // IDs count up per page: with 7 as the highest ID, the new module gets 8.
  const std::u16string id = rt::CStr(Variant::number(highest + 1));
  conn.execute(u"INSERT INTO UserPageCon (ID,userid,PageNum,PageContent,PageTime) VALUES (" + id +
               u"," + std::u16string(userId) + u"," + std::u16string(page) + u"," +
               db::sqlTextLiteral(content) + u",'" + fromUtf8(db::isoDateText(now)) + u"')");
  return id;
}

}  // namespace

void PortalSelf::DePage() {
  OpenConn();
  const std::u16string userId = memberId();
  // With no signed-in member, only the connection is opened and closed. Otherwise the action value
  // chooses between adding a feed, adding a catalogue module and deleting a module.
  if (!userId.empty()) {
    const Request& q = request();
    const std::u16string action = rt::Trim(q.item(u"action"));
    if (action == u"addxml") {
      const std::u16string address = feedAddressOf(q.item(u"XMLUrl"));
      FeedRead read = readFeed(address, fetchPolicy());
      // A read that failed, a feed without a channel title, or an address without "://" gets the
      // message; only an absolute address goes on.
      if (!read.feed || read.feed->channelTitle.empty() ||
          address.find(u"://") == std::u16string::npos) {
        response().Write(u"解析失败，请确认你的URL！");
      } else {
        std::u16string title = read.feed->channelTitle;
        // A title over 20 characters keeps its first 20 and gains "...", so a 25-character title
        // is stored as 23 characters.
        if (title.size() > 20) title = title.substr(0, 20) + u"...";
        const std::u16string page = currentPage();
        // The key is the digest of the address, the same key seluserpagecon builds for a stored
        // feed module.
        const std::u16string key = boxKey(MD5(address, false));
        const std::u16string id =
            addModule(connection(), userId, page, title + u"$|$" + address, now());
        response().Write(boxHead(key, title, id) +
                         feedItemsMarkup(*read.feed, address, 0, getUrl()) +
                         readAllLink(read.feed->channelLink, true) + u"</div>");
      }
    } else if (action == u"add") {
      const std::u16string modelid = db::sqlIntegerText(Variant(q.item(u"modelid")));
      if (auto module = catalogueModule(connection(), modelid)) {
        const std::u16string page = currentPage();
        const std::u16string id =
            addModule(connection(), userId, page, module->modelname + u"$|$" + modelid, now());
        const std::u16string layout = feedAddressOf(module->layoutpath);
        // The layout path is decoded like a sent feed address. An absolute one goes to feedItems
        // with 12; any other is first mapped by catalogueFeedAddress and goes with 0.
        const std::u16string items = layout.find(u"://") != std::u16string::npos
                                         ? feedItems(layout, 12)
                                         : feedItems(catalogueFeedAddress(module->layoutpath), 0);
        response().Write(boxHead(boxKey(modelid), module->modelname, id) + items +
                         readAllLink(module->morelink, false) + u"</div>");
      }
    } else if (action == u"del") {
      const std::u16string id = db::sqlIntegerText(Variant(q.item(u"id")));
      // Besides the id, the where clause limits the delete to this member's current page.
      connection().execute(u"delete from UserPageCon where id=" + id + u" and pagenum=" +
                           currentPage() + u" and userid =" + userId);
    }
  }
  CloseConn();
}

}  // namespace vaxor::portal
