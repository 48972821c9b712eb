/*
 * Answers a channel search: answerChannel reads Config and the request into a ChannelSearch, opens
 * the channel's own database as TConn through channelConn, runs the search's statement there and
 * writes the numbered entries followed by a tail. State is shared through self.values:
 * answerChannel sets Channel_sb, filename, filename1 and q before bodybar reads them, and bodybar
 * and appendItems both append to Responsetxt, so bodybar must run first for the box head to come
 * before the entries. The site connection (self.connection()) serves the catalogue reads and the
 * page insert; TConn serves only the channel statement.
 */
#include "portal/channel_list.h"

#include <memory>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/markup_escapes.h"
#include "host/page/page_property.h"
#include "host/page/request.h"
#include "host/page/response.h"
#include "host/runtime.h"
#include "portal/channel_search.h"
#include "portal/page_module_insert.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

// The signed-in member's UserID as a whole number, or "" when nobody is signed in.
std::u16string signedInMember(const PortalSelf& self) {
  const Variant& id = self.values.UserID;
  if (id.isNull() || id.isEmpty()) return {};
  // sqlIntegerText throws ScriptError for a UserID that is not a whole number; that is treated as
  // nobody signed in, so answerChannel writes nothing and bodybar adds nothing.
  try {
    return db::sqlIntegerText(id);
  } catch (const ScriptError&) {
    return {};
  }
}

db::Connection& channelConnection(PortalSelf& self) {
  return objectOf<db::Connection>(self.values.TConn, u"TConn");
}

// "shownow" asks for a stored module's body, to be placed into the box the module area opened.
bool isOne(const Variant& value) {
  // Text that parses to the number 1 counts; text that gives no number counts as false.
  auto n = rt::parseNumber(rt::text(value));
  return n && *n == 1;
}

// An address for href=... without quotes; one that may not be a link leads nowhere.
std::u16string hrefValue(std::u16string_view address) {
  return isLinkableAddress(address) ? unquotedAttributeText(address) : u"#";
}

// The module's more link from the catalogue ("" when the module is not there).
std::u16string storedMoreLink(PortalSelf& self, std::u16string_view modelId) {
  db::Recordset rs;
  // modelId was checked as a whole number when the ChannelSearch was read, so it is joined into
  // the statement as it is.
  rs.open(u"Select morelink From [modelcode] Where modelid = " + std::u16string(modelId),
          self.connection());
  std::u16string link = rs.eof() ? std::u16string() : rt::text(rs.field(u"morelink"));
  rs.close();
  return link;
}

// The newest entries of the search as numbered links; false when there are none.
bool appendItems(PortalSelf& self, const ChannelSearch& search, bool whole) {
  // The site address is put in front of each item link; it comes from the application value the
  // channel kind names, such as HouseSiteUrl for the house channels.
  const std::u16string site =
      rt::text(self.application().get(search.kind().siteSetting));
  db::Recordset rs;
  // The dating statement turns ages into birth years against the year of self.now(), so the page's
  // clock decides the age range.
  rs.open(search.statement(rt::Year(self.now())), channelConnection(self));
  if (rs.eof()) {
    rs.close();
    return false;
  }
  std::u16string items;
  RowText row = [&rs](std::u16string_view column) { return rt::text(rs.field(column)); };
  // n numbers the entries from 1 and advances together with the recordset.
  for (int n = 1; !rs.eof(); ++n, rs.moveNext()) {
    const std::u16string title = search.itemTitle(row);
    const int cut = search.kind().cut;
    // Titles are cut only when whole is false: with cut 12, a 15-character title shows its first
    // 12 characters and "...", while the title attribute keeps all 15.
    std::u16string shown =
        !whole && rt::Len(title) > cut ? rt::Left(title, cut) + u"..." : title;
    items += u"<a href='" + attributeText(site + search.itemLink(row)) + u"' title='" +
             attributeText(title) + u"' target=_blank>" + fromUtf8(std::to_string(n)) + u". " +
             plainText(shown) + u"</a><br>";
  }
  rs.close();
  // Appending keeps a box head that bodybar wrote in front of the entries.
  self.values.Responsetxt = Variant(rt::text(self.values.Responsetxt) + items);
  return true;
}

}  // namespace

void channelConn(PortalSelf& self, std::u16string_view name) {
  // The database name is taken from the table's spelling, not from `name`, so "house" opens
  // "House".
  const std::u16string_view* database = channelDatabase(name);
  if (!database) {
    throw ScriptError(err::InvalidCall, u"ChannelConn: there is no channel database '" +
                                            std::u16string(name) + u"' (House, Love or Job)");
  }
  std::u16string suffix = rt::text(self.session().get(u"qz"));
  // With TstrCon "Driver=SQLite;Folder=data/channels", an empty qz and name "house", this gives
  // "Driver=SQLite;Folder=data/channels;Database=House;".
  std::u16string connectionString = rt::text(self.session().get(u"TstrCon")) + u";Database=" +
                                    std::u16string(*database) + suffix + u";";
  auto conn = std::make_shared<db::Connection>();
  // Whether the open worked is judged after this block from conn->errors(), not from an exception.
  passingOverFailures([&] {
    if (ScriptingContext* context = self.context()) {
      conn->setSiteFolder(context->siteFolder);
      if (context->clock) conn->setClock(context->clock);
    }
    conn->setConnectionTimeout(10);
    // TConn holds the connection before it opens; the failure path below resets it.
    self.values.TConn = Variant(ObjectPtr(conn));
    conn->open(connectionString);
  });
  if (!conn->errors().empty()) {
    passingOverFailures([&] { conn->close(); });
    self.values.TConn = Variant();
    self.response().Write(u"<font color=blue size=2>频道数据库连接错误，请检查数据库连接！</font>");
    // Ending the response stops the rest of answerChannel from running.
    self.response().End();
  }
}

void closeTConn(PortalSelf& self) {
  channelConnection(self).close();
  // Releasing TConn lets a later channelConnection call find no connection instead of a closed
  // one.
  self.values.TConn = Variant();
}

void showChannel(PortalSelf& self) {
  // answerChannel reads the catalogue and may insert the page module on the site connection, so it
  // is opened first.
  self.OpenConn();
  answerChannel(self);
  self.CloseConn();
}

void answerChannel(PortalSelf& self) {
  // Reset so values from an earlier call on the same object do not reach this answer.
  self.values.Responsetxt = Variant(u"");
  self.values.filename1 = Variant(u"");
  const Request& request = self.request();
  const std::u16string action = rt::Trim(request.item(u"action"));
  self.values.shownow = Variant(request.item(u"shownow"));
  const bool showNow = isOne(self.values.shownow);
  self.values.Config = Variant(request.item(u"Config"));
  const ChannelKind* kind = channelKind(rt::text(self.values.Config));
  // An unknown Config or no signed-in member answers with nothing at all.
  if (!kind || signedInMember(self).empty()) return;

  // Every number of the request is checked here, before any statement runs.
  ChannelSearch search(*kind, [&request](std::u16string_view name) { return request.item(name); });
  // A depage answer that is not a stored module's body adds the search to the member's page; with
  // shownow 1 the module already exists.
  const bool adding = action == u"depage" && !showNow;
  // The result is discarded: a JXUserPage cookie that is not a whole number fails here, before the
  // channel database opens; bodybar reads it again.
  if (adding) db::sqlIntegerText(Variant(self.pageCookie(u"JXUserPage")));
  self.values.Channel_sb = Variant(search.channelSb());
  self.values.filename = Variant(search.storedSearch());
  // The quoted box key, such as 'bodybar_7sell_' followed by the digest for modelid 7 and
  // house_sell; the depage and gbdiv script calls receive it.
  self.values.q =
      Variant(u"'" + search.boxKeyPrefix() + u"_" + self.MD5(search.keyBase(), false) + u"'");

  channelConn(self, kind->database);
  if (adding) {
    self.values.filename1 = Variant(search.description());
    bodybar(self);
  }
  // Whole titles are shown only for depage answers.
  if (!appendItems(self, search, action == u"depage")) {
    // A stored module's box stays open for this answer: it is closed here too.
    self.response().Write(showNow ? u"没有查询到相关信息！</div></div>" : u"没有查询到相关信息！");
    closeTConn(self);
    return;
  }
  const std::u16string more = search.moreLink(storedMoreLink(self, search.modelId()));
  std::u16string tail;
  if (action == u"depage") {
    // The single </div> closes the content div that bodybar opened; a stored module's body also
    // closes the box head the module area wrote, hence the second.
    tail = u"<br>&nbsp;&nbsp;<a href=" + hrefValue(more) + u" target='_blank'>读取全部</a></div>";
    if (showNow) tail += u"</div>";
  } else {
    const std::u16string opened = isLinkableAddress(more) ? more : std::u16string();
    // The first button asks the page's depage script to add this search, passing the URL-encoded
    // search and the box key q.
    tail = u"<br>&nbsp;&nbsp;&nbsp;&nbsp;<input type='button' class='bt' value=' 添 加 ' "
           u"onclick=\"depage('Channel/ChannelSearch.asp?modelid=" +
           search.modelId() + u"&" + search.encodedSearch() + u"'," + rt::text(self.values.q) +
           u")\">&nbsp;&nbsp;<input type='button' class='bt' value=' 全 部 ' "
           u"onclick=\"onclick=window.open('" +
           attributeText(scriptStringText(opened)) + u"');\">";
  }
  self.response().Write(rt::text(self.values.Responsetxt) + tail);
  closeTConn(self);
}

void bodybar(PortalSelf& self) {
  const std::u16string userId = signedInMember(self);
  if (userId.empty()) return;
  // Both must be whole numbers; sqlIntegerText throws ScriptError otherwise, before anything is
  // inserted.
  const std::u16string modelId = db::sqlIntegerText(Variant(self.request().item(u"modelid")));
  const std::u16string page = db::sqlIntegerText(Variant(self.pageCookie(u"JXUserPage")));
  db::Recordset rs;
  rs.open(u"SELECT * FROM modelcode where modelid=" + modelId, self.connection());
  // A modelid the catalogue does not have stops with ScriptError and adds nothing.
  if (rs.eof()) {
    rs.close();
    throw ScriptError(err::NoCurrentRecord,
                      u"There is no module " + modelId + u" in the catalogue (modelcode)");
  }
  const std::u16string name = rt::text(rs.field(u"modelname"));
  rs.close();

  const std::u16string filename = rt::text(self.values.filename);
  const std::u16string title =
      channelModuleTitle(name, rt::text(self.values.Channel_sb), rt::text(self.values.Config),
                         filename, rt::text(self.values.filename1));
  // The content joins title, modelid and stored search with "$|$", which is why channelModuleTitle
  // and the stored search strip that separator from their parts.
  const int64_t id = insertPageModule(self.connection(), userId, page,
                                      title + u"$|$" + modelId + u"$|$" + filename, self.now());
  // Opens the box head and content div; the entries and answerChannel's tail complete it. The
  // close image calls gbdiv with the box key and the new row's id.
  self.values.Responsetxt = Variant(
      rt::text(self.values.Responsetxt) + u"<div id='mainbodyhead'><div id='tx'>" +
      plainText(title) +
      u"</div><div id='ima'><a class=\"hrefline\" onclick=\"gbdiv(" +
      rt::text(self.values.q) + u"," +
      fromUtf8(std::to_string(id)) +
      u")\"><img src='images/close.gif' border=0 alt='删除'></a></div></div>"
      u"<div id='mainbodycontent'>");
}

}  // namespace vaxor::portal
