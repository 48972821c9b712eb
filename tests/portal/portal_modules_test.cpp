// The module area of portal pages, the catalogue and the adding and removing of modules through
// vaxor.MySelf, with feeds served by a real HTTP server on loopback.

#include <gtest/gtest.h>

#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "member/md5.h"
#include "portal/feed_reader.h"
#include "tests/support/http_server.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

http::FetchPolicy loopbackFeeds() {
  http::FetchPolicy policy;
  policy.allowPrivateAddresses = true;
  policy.hostDelay = std::chrono::milliseconds(0);
  return policy;
}

// Builds an RSS 2.0 channel with the given title, a fixed channel link and `items` items numbered
// from 1. Item i is titled itemTitle followed by i, links to the relative path "/a/i.html" and has
// a fixed date. The expected markup below shows that relative links come out resolved against the
// feed's host and port. With items of 0 the channel has no item at all.
std::string rss(std::string_view title, int items, std::string_view itemTitle = "第") {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>" +
      std::string(title) + "</title><link>http://news.example.org/</link>";
  for (int i = 1; i <= items; ++i) {
    out += "<item><title>" + std::string(itemTitle) + std::to_string(i) + "</title><link>/a/" +
           std::to_string(i) + ".html</link><pubDate>2008-5-3</pubDate></item>";
  }
  return out + "</channel></rss>";
}

class PortalModules : public ::testing::Test {
 protected:
  // forgetFeeds empties the feed reader's cache, so a feed cached by an earlier test cannot hide a
  // fetch that the request counts below rely on. A second member exists so that removal can be
  // checked against rows with the same ID that belong to someone else. setServer points the site's
  // own address at the loopback server, and that is where module 7's relative '../rss.xml' is read
  // from.
  PortalModules() : m(loopbackFeeds()) {
    portal::forgetFeeds();
    userId = m.addMember(u"lisi", u"secret12");
    other = m.addMember(u"wangwu", u"secret12");
    m.setServer(u"127.0.0.1", fromUtf8(std::to_string(server.port())));
    m.session().set(u"VBUserID", Variant(int32_t(userId)));
    server.serve("/rss.xml", rss("站内新闻", 2));
    // Seeds the catalogue. Class 1 has child class 3 at depth 1, and class 2 has a
    // twelve-character name and nothing under it. Module 7 sits in class 1 with a feed path
    // relative to the site and the more-link "/news/". Module 8 sits in class 3 with an absolute
    // address on the test server. "/other.xml" is served after the insert, which still comes
    // before any request fetches it.
    m.site().sql(
        "INSERT INTO ModelClass (ClassID, parentid, depth, classname) VALUES "
        "(1, 0, 0, '新闻'), (2, 0, 0, '一二三四五六七八九十一二'), (3, 1, 1, '国内');"
        "INSERT INTO modelcode (modelid, modelname, classid, layoutpath, morelink, isChannel) "
        "VALUES (7, '站内新闻', 1, '../rss.xml', '/news/', 0), "
        "(8, '外部', 3, '" +
        server.url("/other.xml") + "', 'http://o.example/', 0)");
    server.serve("/other.xml", rss("外部", 1));
  }

  // Posts `values` to the member script page `method` with the given action, as the signed-in
  // member, and returns the answer.
  MemberAnswer call(std::u16string_view method, std::u16string_view action,
                    const std::map<std::u16string, std::u16string>& values = {}) {
    return m.post(method, action, values);
  }

  // Counts the UserPageCon rows that match a raw SQL condition and closes the recordset before
  // returning.
  int64_t count(const std::string& where) {
    auto rs =
        m.site().connection().execute(fromUtf8("select count(*) from UserPageCon where " + where));
    int64_t n = rt::CLng(rs->field(0));
    rs->close();
    return n;
  }

  // Absolute loopback address of `path` on the test server, as UTF-16.
  std::u16string feed(std::string_view path) { return server.url16(fromUtf8(path)); }

  // Members are built in the order they are declared, so the server exists before m. The
  // initializer of m and the constructor body both depend on that: the body calls server.port().
  // On destruction m goes first, while the server is still up.
  HttpServer server;
  MemberSite m;
  int userId = 0;
  int other = 0;
};

TEST_F(PortalModules, AFeedBoxIsExactAndTheSameAddressAddsOnce) {
  const std::u16string url = feed("/rss.xml");
  MemberAnswer first = call(u"DePage", u"addxml", {{u"XMLUrl", url}});
  // A feed box is keyed by "bodybar_" plus md5Text of its address. The key is the div id on the
  // page and the first argument of the box's close link.
  const std::u16string key = u"bodybar_" + member::md5Text(url, false);
  const std::u16string port = fromUtf8(std::to_string(server.port()));
  const std::u16string items = u"<a href='http://127.0.0.1:" + port +
                               u"/a/1.html' title='2008-5-3' target=_blank>1. 第1</a><br>"
                               u"<a href='http://127.0.0.1:" +
                               port + u"/a/2.html' title='2008-5-3' target=_blank>2. 第2</a><br>";
  // The addxml answer is only the inside of the box, its head and its content. The outer div
  // carrying the key and class UserPageCon appears only in the page listing further down.
  EXPECT_EQ(
      first.body,
      u"<div id='mainbodyhead'><div id='tx'>站内新闻</div><div id='ima'><a class=\"hrefline\" "
      u"onclick=\"gbdiv('" +
          key +
          u"',1)\"><img src='images/close.gif' border=0 alt='删除'>"
          u"</a></div></div><div id='mainbodycontent'>" +
          items +
          u"<br>&nbsp;&nbsp;<a href=http://news.example.org/ target='_blank'>读取全部</a></div>");

  // The second add of the same address answers the box of the module already there.
  call(u"DePage", u"add", {{u"modelid", u"7"}});
  // The repeated addxml still answers the close link for the same key. The count of 2 is the first
  // feed box plus module 7, so the repeat inserted no row.
  MemberAnswer again = call(u"DePage", u"addxml", {{u"XMLUrl", url}});
  EXPECT_NE(again.body.find(u"gbdiv('" + key + u"',1)"), std::u16string::npos);
  EXPECT_EQ(count("PageNum=1 and UserID=" + std::to_string(userId)), 2);

  // The page shows both boxes in the order they were added; the feed's box exactly.
  MemberAnswer area = call(u"UserPageCheck", u"seluserpagecon", {{u"id", u"1"}});
  // Boxes are listed in the order they were added: the feed box, then the div of module 7. Module
  // 7's read-all link comes from its morelink column ("/news/"), while the feed box's link comes
  // from the channel's link.
  EXPECT_TRUE(area.body.starts_with(
      u"<div id='" + key +
      u"' class='UserPageCon'><div id='mainbodyhead'><div id='tx'>站内新闻"
      u"</div><div id='ima'><a class=\"hrefline\" onclick=\"gbdiv('" +
      key +
      u"',1)\"><img "
      u"src='images/close.gif' border=0 alt='删除'></a></div></div><div id='mainbodycontent'>" +
      items +
      u"<br>&nbsp;&nbsp;<a href=http://news.example.org/ target='_blank'>读取全部</a>"
      u"</div></div><div id='bodybar_7' class='UserPageCon'>"))
      << u8(area.body);
  EXPECT_TRUE(area.body.ends_with(
      u"<br>&nbsp;&nbsp;<a href=/news/ target='_blank'>读取全部</a></div></div>"));

  // Each feed is fetched once while it is fresh, however often it is shown.
  call(u"UserPageCheck", u"seluserpagecon", {{u"id", u"1"}});
  // requestsFor counts every request for the path since the server started. One request means both
  // addxml answers, module 7's box (read from the same path on the site's address) and both
  // listings were all served from one cached fetch.
  EXPECT_EQ(server.requestsFor("/rss.xml").size(), 1u);
}

TEST_F(PortalModules, ModuleNumbersFollowThePageAndRemovalTouchesOnlyTheMembersOwn) {
  // Both members get a row with ID 4 on page 1, so ID alone does not pick a row. Deleting by ID
  // has to be limited to the signed-in member, which the counts after the delete check.
  m.site().sql(
      "INSERT INTO UserPageCon (ID, UserID, PageNum, PageContent, PageTime) VALUES "
      "(4, " +
      std::to_string(userId) +
      ", 1, 'x$|$9', '2008-01-01'), "
      "(4, " +
      std::to_string(other) + ", 1, 'y$|$9', '2008-01-01')");
  // Module 8 comes from the catalogue with an absolute feed address. Its box uses the key
  // "bodybar_8" with 5 as the second close-link argument, where the feed box in the first test
  // used 1.
  MemberAnswer added = call(u"DePage", u"add", {{u"modelid", u"8"}});
  EXPECT_NE(added.body.find(u"gbdiv('bodybar_8',5)"), std::u16string::npos) << u8(added.body);
  // A catalogue feed with an absolute address lists with titles cut at 12.
  EXPECT_NE(added.body.find(u"title='第1 2008-5-3'"), std::u16string::npos) << u8(added.body);

  // Every id that is not a whole number is refused with ScriptError, the empty id included, and so
  // is a non-numeric modelid. The count of 3 afterwards is the two seeded rows plus module 8,
  // which shows that none of the refused calls changed a row.
  for (const char16_t* hostile : {u"4 or 1=1", u"4;delete from UserPageCon", u""}) {
    EXPECT_THROW(call(u"DePage", u"del", {{u"id", hostile}}), ScriptError) << u8(hostile);
  }
  EXPECT_THROW(call(u"DePage", u"add", {{u"modelid", u"7 or 1=1"}}), ScriptError);
  EXPECT_EQ(count("1=1"), 3);

  // Deleting ID 4 leaves lisi with only module 8's row and leaves wangwu's row with the same ID
  // untouched.
  call(u"DePage", u"del", {{u"id", u"4"}});
  EXPECT_EQ(count("UserID=" + std::to_string(userId)), 1);
  EXPECT_EQ(count("UserID=" + std::to_string(other)), 1);

  // Signed out, nothing is added, removed or answered.
  m.session().set(u"VBUserID", Variant(u""));
  EXPECT_EQ(call(u"DePage", u"add", {{u"modelid", u"7"}}).body, u"");
  EXPECT_EQ(call(u"DePage", u"del", {{u"id", u"5"}}).body, u"");
  EXPECT_EQ(call(u"UserPage", u"", {}).body, u"");
  EXPECT_EQ(count("1=1"), 2);
}

TEST_F(PortalModules, HostileFeedsEachShowAMessageInTheirOwnBox) {
  // The feed carries markup inside its titles as escaped text, javascript: addresses as links and
  // quotes in its date. The checks below require that no raw script or img tag and no javascript
  // href, quoted or unquoted, reach the page. The item title must appear escaped as text instead.
  server.serve(
      "/script.xml",
      "<rss><channel><title>&lt;script&gt;t&lt;/script&gt;</title><link>javascript:alert(1)"
      "</link><item><title>&lt;img src=x onerror=alert(1)&gt;</title>"
      "<link>javascript://%0Aalert(1)</link><pubDate>'\"</pubDate></item></channel></rss>");
  // Entities defined in terms of each other, each level referring to the one below twenty times.
  // The bound on the size of the whole page body is the check made for this feed.
  server.serve(
      "/bomb.xml",
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
      "<rss><channel><title>b</title><item><title>&c;</title><link>http://b.example/</link>"
      "</item></channel></rss>");
  // An entity that refers to a local file. The page must not contain the "root:" text that such a
  // file would bring in.
  server.serve(
      "/entity.xml",
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<rss><channel><title>e</title><item><title>&x;</title><link>http://e.example/</link>"
      "</item></channel></rss>");
  server.serve("/broken.xml", "<rss><channel><title>b</title><item>");
  server.serve("/gone.xml", "gone", "Status: 404 Not Found");
  // The order decides each row's ID and date: the N-th path becomes row N with date 2008-01-0N.
  // The last path, /rss.xml, is a working feed, and its box must still list its items after all
  // the failing boxes.
  const std::vector<std::string> paths = {"/script.xml",       "/bomb.xml",   "/entity.xml",
                                          "/bytes?n=52428800", "/broken.xml", "/gone.xml",
                                          "/rss.xml"};
  std::string rows;
  int id = 1;
  // Appends one VALUES tuple per path, with a comma before every tuple but the first. The date is
  // built as "2008-01-0" followed by the ID, which gives a valid date only up to nine paths.
  for (const std::string& path : paths) {
    rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(id) + ", " +
            std::to_string(userId) + ", 1, 'f$|$" + server.url(path) + "', '2008-01-0" +
            std::to_string(id) + "')";
    ++id;
  }
  m.site().sql("INSERT INTO UserPageCon (ID, UserID, PageNum, PageContent, PageTime) VALUES " +
               rows);

  const std::u16string body = call(u"UserPageCheck", u"seluserpagecon", {{u"id", u"1"}}).body;
  EXPECT_EQ(body.find(u"<script"), std::u16string::npos);
  EXPECT_EQ(body.find(u"<img src=x"), std::u16string::npos);
  EXPECT_EQ(body.find(u"href=javascript"), std::u16string::npos);
  EXPECT_EQ(body.find(u"href='javascript"), std::u16string::npos);
  EXPECT_NE(body.find(u"&lt;img src=x onerror=alert(1)&gt;"), std::u16string::npos);
  EXPECT_EQ(body.find(u"root:"), std::u16string::npos);
  EXPECT_LT(body.size(), 20000u) << "nothing expanded";
  // The broken, the oversized and the missing feed each say so in their box; the last box lists.
  std::size_t messages = 0;
  // Counts the occurrences of the message by starting each find one position past the previous
  // hit.
  for (std::size_t at = body.find(u"此订阅暂时无法读取"); at != std::u16string::npos;
       at = body.find(u"此订阅暂时无法读取", at + 1)) {
    ++messages;
  }
  EXPECT_EQ(messages, 3u);
  EXPECT_NE(body.find(u">2. 第2</a><br>"), std::u16string::npos);
  // Counts the occurrences of a tag in the body. "<div" never matches inside "</div>", so equal
  // counts mean every opened div is closed, in the failed boxes too.
  const auto opens = [&](std::u16string_view tag) {
    std::size_t n = 0;
    for (std::size_t at = body.find(tag); at != std::u16string::npos; at = body.find(tag, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(opens(u"<div"), opens(u"</div>")) << "every box is closed";
}

// Uses the default policy, which refuses private addresses. forgetFeeds keeps a copy cached by
// another test from answering. Both showxml and addxml must give the parse-failure answer, and the
// server must have seen no request at all, so the address is refused before any connection is
// made.
TEST(PortalFeedAddresses, APrivateAddressIsNotFetchedUnlessTheSiteAllowsIt) {
  HttpServer server;
  server.serve("/rss.xml", rss("内网", 1));
  portal::forgetFeeds();
  MemberSite m;  // the default policy: public addresses only
  int userId = m.addMember(u"lisi", u"secret12");
  m.session().set(u"VBUserID", Variant(int32_t(userId)));
  MemberAnswer answer = m.post(u"UserPage", u"showxml", {{u"XMLUrl", server.url16(u"/rss.xml")}});
  EXPECT_EQ(answer.body, u"解析失败，请确认你的URL！");
  EXPECT_EQ(m.post(u"DePage", u"addxml", {{u"XMLUrl", server.url16(u"/rss.xml")}}).body,
            u"解析失败，请确认你的URL！");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PortalModules, CatalogueLevelsAndPreviews) {
  // The root level lists the classes with parentid 0, and each link opens the next depth in
  // topbar_1. Class 2's twelve-character name is shown as its first ten characters followed by
  // "...".
  EXPECT_EQ(
      call(u"UserPage", u"", {{u"parentid", u"0"}}).body,
      u"&nbsp;<image src=\"images/flag-m5.gif\">&nbsp;<a class=\"hrefline\" "
      u"onclick=\"mulu('UserPage.asp?parentid=1&depth=1', 'topbar_1')\">新闻</a><br>"
      u"&nbsp;<image src=\"images/flag-m5.gif\">&nbsp;<a class=\"hrefline\" "
      u"onclick=\"mulu('UserPage.asp?parentid=2&depth=1', 'topbar_1')\">一二三四五六七八九十..."
      u"</a><br>");
  // One level down, child class 3 is listed before module 7. The module gets the feed icon and a
  // showpath link, and every link moves to depth 2 and topbar_2.
  EXPECT_EQ(call(u"UserPage", u"", {{u"parentid", u"1"}, {u"depth", u"1"}}).body,
            u"&nbsp;<image src=\"images/flag-m5.gif\">&nbsp;<a class=\"hrefline\" "
            u"onclick=\"mulu('UserPage.asp?parentid=3&depth=2', 'topbar_2')\">国内</a><br>"
            u"&nbsp;<image src=\"images/feed-icon.png\">&nbsp;<a class=\"hrefline\" "
            u"onclick=\"mulu('UserPage.asp?modelid=7&action=showpath & Depth = 2 ', 'topbar_2')\">"
            u"站内新闻</a><br>");
  // Class 2 has neither child classes nor modules, so it answers the empty-level message.
  EXPECT_EQ(call(u"UserPage", u"", {{u"parentid", u"2"}, {u"depth", u"1"}}).body,
            u"<br><p align=center>暂无资源!</p>");
  // A parentid that is not a whole number is refused with ScriptError.
  EXPECT_THROW(call(u"UserPage", u"", {{u"parentid", u"0 or 1=1"}}), ScriptError);

  // A catalogue feed of the site, read from the site's own address.
  const std::u16string preview = call(u"UserPage", u"showpath ", {{u"modelid", u"7"}}).body;
  EXPECT_NE(preview.find(u">1. 第1</a><br>"), std::u16string::npos) << u8(preview);
  EXPECT_TRUE(preview.ends_with(
      u"<br>&nbsp;&nbsp;&nbsp;&nbsp;<input type='button' class='bt' value=' 添 加 ' "
      u"onclick=\"depage('depage.asp?modelid=7&action=add','bodybar_7')\">&nbsp;&nbsp;<input "
      u"type='button' class='bt' value=' 全 部 ' onclick=\"onclick=window.open('/news/');\">"))
      << u8(preview);

  // Any feed address, sent with "##" and "@@", is fetched with "?" and "&".
  server.serve("/feed.asp", rss("外站", 1));
  // In the sent address "##" stands for "?" and "@@" for "&". The server must receive
  // "/feed.asp?a=1&b=2". The add link passes the address on as it was sent, while the box key is
  // the md5 of the converted address.
  const std::u16string sent = server.url16(u"/feed.asp##a=1@@b=2");
  const std::u16string shown = call(u"UserPage", u"showxml", {{u"XMLUrl", sent}}).body;
  ASSERT_EQ(server.requestsFor("/feed.asp?a=1&b=2").size(), 1u);
  EXPECT_NE(shown.find(u"depage('DePage.asp?action=addxml&XMLUrl=" + sent + u"','bodybar_" +
                       member::md5Text(server.url16(u"/feed.asp?a=1&b=2"), false) + u"')"),
            std::u16string::npos)
      << u8(shown);
  // A page that is not RSS gives the same parse-failure answer as a refused address.
  server.serve("/plain.html", "<html><body>no feed</body></html>");
  EXPECT_EQ(call(u"UserPage", u"showxml", {{u"XMLUrl", server.url16(u"/plain.html")}}).body,
            u"解析失败，请确认你的URL！");
}

TEST_F(PortalModules, APageJustDeletedShowsNoModulesAndAFirstVisitShowsPageOne) {
  // With no id given, the listing shows page 1, and that page now holds module 7.
  call(u"DePage", u"add", {{u"modelid", u"7"}});
  EXPECT_NE(call(u"UserPageCheck", u"seluserpagecon").body.find(u"bodybar_7"),
            std::u16string::npos);
  // The page shown was deleted last: no modules until another page is chosen.
  m.newRequest();
  m.request().setCookie(u"JXUserPage").value = u"1";
  m.request().setCookie(u"JXDelUserPage").value = u"1";
  m.request().query.set(u"action", Variant(u"seluserpagecon"));
  EXPECT_EQ(m.run(u"UserPageCheck").body, u"");
  EXPECT_THROW(call(u"UserPageCheck", u"seluserpagecon", {{u"id", u"1 or 1=1"}}), ScriptError);
}

TEST_F(PortalModules, FetchHelpersAndTheirDocument) {
  // The page is served encoded as gb2312, and getHtml must give back the same text decoded. The
  // request getHtml sends carries the Content-Type header "text/HTML".
  server.serve("/gb.html", encodeText(u"<p>中文页</p>", "gb2312"));
  m.newRequest();
  std::vector<Variant> args = {Variant(server.url16(u"/gb.html"))};
  EXPECT_EQ(rt::text(m.self().invoke(u"getHtml", CallKind::Method, args)), u"<p>中文页</p>");
  EXPECT_EQ(server.requestsFor("/gb.html").back().header("Content-Type"), "text/HTML");
  args = {Variant(server.url16(u"/rss.xml"))};
  EXPECT_NE(rt::text(m.self().invoke(u"ZQcnGet", CallKind::Method, args)).find(u"站内新闻"),
            std::u16string::npos);

  // getUXML returns a document object. "item" yields the two items rss() built, item(1) is the
  // second of them because the index starts at 0, and its title text is "第2".
  Variant document = m.self().invoke(u"getUXML", CallKind::Method, args);
  std::vector<Variant> name = {Variant(u"item")};
  Variant items = invokeMember(document, u"getElementsByTagName", CallKind::Method, name);
  EXPECT_EQ(rt::CLng(invokeMember(items, u"length", CallKind::PropertyGet, {})), 2);
  std::vector<Variant> one = {Variant(int32_t(1))};
  Variant second = invokeMember(items, u"item", CallKind::Method, one);
  std::vector<Variant> title = {Variant(u"title")};
  Variant titles = invokeMember(second, u"getElementsByTagName", CallKind::Method, title);
  std::vector<Variant> zero = {Variant(int32_t(0))};
  EXPECT_EQ(rt::text(invokeMember(invokeMember(titles, u"item", CallKind::Method, zero), u"text",
                                  CallKind::PropertyGet, {})),
            u"第2");

  // Bytes of the default code page: one byte below 128, else a lead byte and the next.
  struct Case {
    std::vector<int32_t> bytes;
    std::u16string text;
  };
  // The third case ends on a lead byte with no byte after it and gives U+FFFD. An empty array
  // gives an empty string.
  for (const Case& c : std::vector<Case>{{{0x41, 0xD6, 0xD0, 0x42}, u"A中B"},
                                         {{0xCE, 0xC4, 0xD7, 0xD6}, u"文字"},
                                         {{0x61, 0xB0}, u"a\uFFFD"},
                                         {{}, u""}}) {
    // Each byte becomes an int32 Variant, and the whole array is passed as the single argument.
    std::vector<Variant> items;
    for (int32_t b : c.bytes) items.emplace_back(b);
    std::vector<Variant> in = {Variant(Array::vector(items))};
    EXPECT_EQ(rt::text(m.self().invoke(u"bytes2BSTR", CallKind::Method, in)), c.text);
  }
}

}  // namespace
}  // namespace vaxor::test
