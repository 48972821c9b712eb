// The catalogue of portal modules (UserPage): its levels of classes and modules, the preview of
// a catalogue module, and the preview of any feed address a member types.

#include <fstream>
#include <sstream>

#include "host/db/connection.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/markup_escapes.h"
#include "host/page/server.h"
#include "host/runtime.h"
#include "member/markup_escape.h"
#include "portal/catalogue_rows.h"
#include "portal/feed_items.h"
#include "portal/feed_reader.h"
#include "portal/module_box.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

// The answer when a module, feed or level has nothing to show.
constexpr std::u16string_view kNothingHere = u"<br><p align=center>暂无资源!</p>";

// A catalogue name as a line shows it: at most 10 characters, then "...".
std::u16string shortName(std::u16string_view name) {
  // Length counts UTF-16 units: a 12-unit name shows its first 10 and "...", and the escaping
  // comes after the cut.
  std::u16string shown(name);
  if (shown.size() > 10) shown = shown.substr(0, 10) + u"...";
  return member::escapeMarkup(shown);
}

// Level 2 gives "'topbar_2'", already quoted for use as a script string argument.
std::u16string levelTarget(long level) {
  return u"'topbar_" + rt::CStr(Variant::number(level)) + u"'";
}

// A request value that must be a whole number; `fallback` when it is empty.
std::u16string wholeNumber(const Request& request, std::u16string_view name,
                           std::u16string_view fallback) {
  // A non-empty value passes through sqlIntegerText before it can reach SQL text; an empty one
  // yields the fallback unchanged.
  std::u16string value = rt::Trim(request.item(name));
  return value.empty() ? std::u16string(fallback) : db::sqlIntegerText(Variant(value));
}

std::u16string moduleLines(const std::vector<CatalogueModule>& modules, long level) {
  std::u16string out;
  for (const CatalogueModule& module : modules) {
    out +=
        u"&nbsp;<image src=\"images/feed-icon.png\">&nbsp;<a class=\"hrefline\" "
        u"onclick=\"mulu('UserPage.asp?modelid=" +
        module.modelid + u"&action=showpath & Depth = " + rt::CStr(Variant::number(level)) +
        u" ', " + levelTarget(level) + u")\">" + shortName(module.modelname) + u"</a><br>";
  }
  return out;
}

// "onclick=window.open('ADDRESS');" of the button that opens everything a module shows.
std::u16string openAllButton(std::u16string_view address, bool webOnly) {
  // Typed feed addresses must be web addresses, while catalogue links pass a broader check; an
  // address that fails leaves window.open with an empty string.
  const bool linkable = webOnly ? isWebAddress(address) : isLinkableAddress(address);
  return u"&nbsp;&nbsp;<input type='button' class='bt' value=' 全 部 ' "
         u"onclick=\"onclick=window.open('" +
         (linkable ? attributeText(scriptStringText(address, u'\'')) : std::u16string()) +
         u"');\">";
}

std::u16string addButton(std::u16string_view request, std::u16string_view key) {
  return u"<br>&nbsp;&nbsp;&nbsp;&nbsp;<input type='button' class='bt' value=' 添 加 ' "
         u"onclick=\"depage('" +
         attributeText(scriptStringText(request, u'\'')) + u"'," + quotedKey(key) + u")\">";
}

// The name of a channel's search function: the file name of its form without extension,
// lower-cased; "" when it is no plain name.
std::u16string searchFunctionName(std::u16string_view layoutpath) {
  // With no separator, find_last_of gives npos and adding one wraps to 0, so the whole text is
  // used. Example: "forms/News.Search.htm" gives "news".
  std::u16string name(layoutpath.substr(layoutpath.find_last_of(u"/\\") + 1));
  name = rt::LCase(name.substr(0, name.find(u'.')));
  if (name.empty()) return {};
  for (char16_t c : name) {
    // Only lower-case letters, digits and "_" pass, because the name is pasted into script as a
    // function name.
    if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')) return {};
  }
  return name;
}

std::u16string readSiteFile(const Server& server, std::u16string_view webPath) {
  // The file is read as raw bytes and decoded once with the default character set.
  std::ifstream in(server.mapInside(webPath, LinkUse::Whole), std::ios::binary);
  if (!in) throw ScriptError(err::FileNotFound, u"找不到文件：" + std::u16string(webPath));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return decodeText(bytes.str(), kDefaultCharset);
}

}  // namespace

void PortalSelf::UserPage() {
  OpenConn();
  // Only members get an answer; for anyone else the response stays empty, but the connection is
  // still closed.
  if (!memberId().empty()) {
    const Request& q = request();
    const std::u16string action = rt::Trim(q.item(u"action"));
    std::u16string answer;
    if (action == u"showpath") {
      const std::u16string modelid = wholeNumber(q, u"modelid", {});
      if (auto module = catalogueModule(connection(), modelid); !module) {
        answer = kNothingHere;
      } else if (!module->channel) {
        // A module that is not a channel is a feed: up to 12 items, an add button and an open-all
        // button.
        const std::u16string address = catalogueFeedAddress(module->layoutpath);
        FeedRead read = readFeed(address, fetchPolicy());
        if (!read.feed) {
          answer = kUnreadableFeed;
        } else if (read.feed->items.empty()) {
          answer = kNothingHere;
        } else {
          answer = feedItemsMarkup(*read.feed, address, 12, getUrl()) +
                   addButton(u"depage.asp?modelid=" + modelid + u"&action=add", boxKey(modelid)) +
                   openAllButton(module->morelink, false);
        }
      } else {
        // The answer is one level deeper than the requested depth: depth=2 targets "topbar_3".
        const long level = rt::CLng(Variant(wholeNumber(q, u"depth", u"0"))) + 1;
        // A channel's answer is its form file as it stands, followed by a search button when its
        // file name is usable.
        answer = readSiteFile(server(), module->layoutpath);
        if (std::u16string n = searchFunctionName(module->layoutpath); !n.empty()) {
          answer +=
              u"<br>&nbsp;&nbsp;&nbsp;&nbsp;<input type='button' class='bt' value=' 搜 索 ' "
              u"onclick=\"" +
              n + u"Search('" + n + u"'," + modelid + u"," + levelTarget(level) + u");\">";
        }
      }
    } else if (action == u"showxml") {
      const std::u16string sent = q.item(u"XMLUrl");
      const std::u16string address = feedAddressOf(sent);
      FeedRead read = readFeed(address, fetchPolicy());
      // A typed feed also counts as failed when it parsed but has no channel title.
      if (!read.feed || read.feed->channelTitle.empty()) {
        answer = u"解析失败，请确认你的URL！";
      } else {
        answer =
            feedItemsMarkup(*read.feed, address, 12, getUrl()) +
            addButton(u"DePage.asp?action=addxml&XMLUrl=" + sent, boxKey(MD5(address, false))) +
            openAllButton(read.feed->channelLink, true);
      }
    } else {
      const std::u16string parentid = wholeNumber(q, u"parentid", u"0");
      auto classes = childClasses(connection(), parentid);
      if (!classes.empty()) {
        // Every class line shares the first child's stored depth plus one; the modules directly
        // under the parent follow with the same level.
        const long level = classes.front().depth + 1;
        for (const CatalogueClass& c : classes) {
          answer +=
              u"&nbsp;<image src=\"images/flag-m5.gif\">&nbsp;<a class=\"hrefline\" "
              u"onclick=\"mulu('UserPage.asp?parentid=" +
              c.classid + u"&depth=" + rt::CStr(Variant::number(level)) + u"', " +
              levelTarget(level) + u")\">" + shortName(c.classname) + u"</a><br>";
        }
        answer += moduleLines(classModules(connection(), parentid), level);
      } else {
        // Without child classes the level comes from the request's depth instead, since no row
        // supplies one.
        const long level = rt::CLng(Variant(wholeNumber(q, u"depth", u"0"))) + 1;
        answer = moduleLines(classModules(connection(), parentid), level);
        if (answer.empty()) answer = kNothingHere;
      }
    }
    response().Write(answer);
  }
  CloseConn();
}

}  // namespace vaxor::portal
