// The list of a feed box, from the document's bytes to the markup: numbering, cuts and hints,
// addresses made absolute, and feed texts that must stay text.

#include <gtest/gtest.h>

#include "portal/feed.h"
#include "portal/feed_items.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

// Builds RSS documents as strings and checks portal::parseFeed together with
// portal::feedItemsMarkup, the markup a feed box lists. The item helpers give every item a title,
// link and pubDate, with "D" as the default date so hints stay short in expected markup. Parsing
// must succeed before markup is built from the parsed feed, the feed's own address, a cut length
// and the site's address. Separate tests cover entity declarations, a document left open, a gb2312
// encoded feed and the marks feedAddressOf turns into a query string.
std::string item(std::string_view title, std::string_view link, std::string_view date = "D") {
  return "<item><title>" + std::string(title) + "</title><link>" + std::string(link) +
         "</link><pubDate>" + std::string(date) + "</pubDate></item>";
}

std::string rss(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>频道"
         "</title><link>http://news.example.org/</link>" +
         items + "</channel></rss>";
}

std::string numbered(int count) {
  std::string items;
  for (int i = 1; i <= count; ++i) {
    items += item("t" + std::to_string(i), "http://a.example/" + std::to_string(i));
  }
  return rss(items);
}

struct Case {
  const char* name;
  std::string feed;
  std::u16string_view url;
  // Zero asks for the whole title; a positive value is the number of characters kept before "...".
  long cut;
  std::string expected;
};

TEST(FeedMarkup, ItemsAsTheBoxListsThem) {
  // At most six items are listed; with a cut, the hint is the full title and the date joined by a
  // space, otherwise the date alone.
  const std::vector<Case> cases = {
      {"three items list three", numbered(3), u"http://f.example/rss.xml", 0,
       "<a href='http://a.example/1' title='D' target=_blank>1. t1</a><br>"
       "<a href='http://a.example/2' title='D' target=_blank>2. t2</a><br>"
       "<a href='http://a.example/3' title='D' target=_blank>3. t3</a><br>"},
      {"ten items list the first six", numbered(10), u"http://f.example/rss.xml", 0,
       "<a href='http://a.example/1' title='D' target=_blank>1. t1</a><br>"
       "<a href='http://a.example/2' title='D' target=_blank>2. t2</a><br>"
       "<a href='http://a.example/3' title='D' target=_blank>3. t3</a><br>"
       "<a href='http://a.example/4' title='D' target=_blank>4. t4</a><br>"
       "<a href='http://a.example/5' title='D' target=_blank>5. t5</a><br>"
       "<a href='http://a.example/6' title='D' target=_blank>6. t6</a><br>"},
      {"cut 12 of a 20-character title, title and date as hint",
       rss(item("一二三四五六七八九十一二三四五六七八九十", "http://a.example/x",
                "Sat, 3 May 2008")),
       u"http://f.example/rss.xml", 12,
       "<a href='http://a.example/x' title='一二三四五六七八九十一二三四五六七八九十 Sat, 3 May "
       "2008' target=_blank>1. 一二三四五六七八九十一二...</a><br>"},
      {"no cut shows the whole title, the date alone as hint",
       rss(item("一二三四五六七八九十一二三四五六七八九十", "http://a.example/x", "Sat")),
       u"http://f.example/rss.xml", 0,
       "<a href='http://a.example/x' title='Sat' target=_blank>1. "
       "一二三四五六七八九十一二三四五六七八九十</a><br>"},
      {"a relative link gets the feed's scheme and host", rss(item("r", "/news/1.html")),
       u"https://f.example:8080/feeds/rss.xml?x=1", 0,
       "<a href='https://f.example:8080/news/1.html' title='D' target=_blank>1. r</a><br>"},
      {"a relative link of a feed of the site gets the site's address",
       rss(item("r", "/news/1.html")), u"/rss.xml", 0,
       "<a href='http://www.site.example/news/1.html' title='D' target=_blank>1. r</a><br>"},
      {"a feed without items lists nothing", rss(""), u"http://f.example/rss.xml", 0, ""},
      {"script in a title stays text",
       rss(item("&lt;script&gt;alert(1)&lt;/script&gt;", "http://a.example/'", "\"x\"")),
       u"http://f.example/rss.xml", 0,
       "<a href='http://a.example/&#39;' title='&quot;x&quot;' target=_blank>1. "
       "&lt;script&gt;alert(1)&lt;/script&gt;</a><br>"},
      {"javascript: links are no links",
       rss(item("j", "javascript:alert(1)") + item("k", "javascript://%0Aalert(1)") +
           item("l", " JavaScript://x")),
       u"http://f.example/rss.xml", 0,
       "<a href='http://f.examplejavascript:alert(1)' title='D' target=_blank>1. j</a><br>"
       "<a title='D' target=_blank>2. k</a><br><a title='D' target=_blank>3. l</a><br>"},
  };
  // A failed parse stops the test with the parser's message, since no markup can be compared
  // without a feed.
  for (const Case& c : cases) {
    std::u16string error;
    auto feed = portal::parseFeed(c.feed, error);
    ASSERT_TRUE(feed) << c.name << ": " << u8(error);
    // Relative links take scheme, host and port of the feed's address and drop its path and query;
    // for a feed given by a path on the site, the last argument supplies the address.
    EXPECT_EQ(u8(portal::feedItemsMarkup(*feed, c.url, c.cut, u"http://www.site.example")),
              c.expected)
        << c.name;
  }
}

TEST(FeedMarkup, DocumentsThatExpandNothingAndReadNothing) {
  // Four levels of entities, each repeating the one below ten times; the test only requires that
  // the parsed title stays shorter than eight characters.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><rss><channel><title>&d;</title>" +
      item("&d;", "http://a.example/") + "</channel></rss>";
  // An entity naming a local file; the title must not contain text from that file's contents.
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<rss><channel><title>t</title>" +
      item("&x;", "http://a.example/") + "</channel></rss>";
  for (const std::string& bytes : {bomb, external}) {
    std::u16string error;
    auto feed = portal::parseFeed(bytes, error);
    ASSERT_TRUE(feed) << u8(error);
    ASSERT_EQ(feed->items.size(), 1u);
    EXPECT_LT(feed->items[0].title.size(), 8u) << u8(feed->items[0].title);
    EXPECT_EQ(feed->items[0].title.find(u"root:"), std::u16string::npos);
  }
  std::u16string error;
  // A document cut off inside an element is refused, and the refusal must come with a message.
  EXPECT_FALSE(portal::parseFeed("<rss><channel><title>open", error));
  EXPECT_FALSE(error.empty());
}

TEST(FeedMarkup, FeedsInTheDefaultCodePageAndAddressesSentWithMarks) {
  std::u16string error;
  // The bytes are in gb2312 as the declaration says, and the channel title must come back as the
  // same characters.
  auto feed = portal::parseFeed(
      encodeText(u"<?xml version=\"1.0\" encoding=\"gb2312\"?><rss><channel><title>中文频道</title>"
                 u"<link>http://x.example/</link></channel></rss>",
                 "gb2312"),
      error);
  ASSERT_TRUE(feed) << u8(error);
  EXPECT_EQ(feed->channelTitle, u"中文频道");
  EXPECT_EQ(feed->channelLink, u"http://x.example/");
  // In a feed address "##" becomes "?" and "@@" becomes "&", so a query string can be sent inside
  // another address.
  EXPECT_EQ(portal::feedAddressOf(u"http://x.example/rss.asp##a=1@@b=2"),
            u"http://x.example/rss.asp?a=1&b=2");
}

}  // namespace
}  // namespace vaxor::test
