// Remote pictures copied below the upload folder from a real HTTP server, the picture lists of
// stored bodies, and the automatic keywords of an article.

#include <gtest/gtest.h>

#include "collector/markers.h"
#include "component/parts.h"
#include "host/encoding.h"
#include "host/http/robots_cache.h"
#include "host/runtime.h"
#include "tests/support/http_server.h"
#include "tests/support/site_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::u8;

const std::string kGif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + std::string(40, '\x7F');
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(64, '\x01');

test::SiteOptions pictureSite() {
  test::SiteOptions options;
  options.now = "2008-03-05 10:20:30";
  options.fetch.allowPrivateAddresses = true;
  options.fetch.hostDelay = std::chrono::milliseconds(0);
  options.fetch.totalCap = std::chrono::seconds(4);
  return options;
}

class PicturesTest : public ::testing::Test {
 protected:
  PicturesTest() {
    http::forgetRobots();
    server.serve("/img/a.gif", kGif);
    server.serve("/img/b.JPG", kJpeg);
    server.serve("/img/pic.image", kGif);
    server.serve("/img/fake.jpg", "<html>not a picture</html>");
  }
  // The files below a web folder, by name.
  std::vector<std::string> filesIn(std::string_view webFolder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(site.webRoot() / std::string(webFolder), ignored)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string copyOf(std::u16string_view path) {
    return test::readFile(site.webRoot() / toUtf8(path));
  }

  test::HttpServer server;
  test::SiteFixture site{pictureSite()};
};

// Five pictures go in: one served picture, one HTML page under a picture name, one path the server
// does not serve, one relative path and one on a foreign host. Only the first is copied. Its
// address in the body becomes the copy's path behind the [SitePath] marker, and that changed body
// is both written back and returned.
TEST_F(PicturesTest, PastedBodyPicturesAreCopiedWhole) {
  const std::u16string gif = server.url16(u"/img/a.gif");
  const std::u16string fake = server.url16(u"/img/fake.jpg");
  const std::u16string missing = server.url16(u"/img/missing.png");
  const std::u16string body = u"<p><img src=\"" + gif + u"\" /> <img src=\"" + fake +
                              u"\" /> <img src=\"" + missing +
                              u"\" /> <img src=\"/rel/c.gif\" /> <img src=\"http://x.example.xyz/d.gif\" /></p>";
  std::vector<Variant> args = {Variant(body), Variant(u"old.gif")};
  const Variant result = site.call(u"Zolf_DownLoadInfoPic", args);

  // The copies land in a folder chosen from the fixture's fixed clock, so the test can name it in
  // advance.
  const std::vector<std::string> copies = filesIn("UploadFiles/article/2008/03");
  ASSERT_EQ(copies.size(), 1u);  // nothing left behind by the failures
  const std::string& name = copies[0];
  EXPECT_TRUE(name.starts_with("5102030") && name.ends_with(".gif")) << name;
  EXPECT_EQ(name.size(), std::string("5102030123.gif").size());
  // The stored path keeps the doubled slash the component writes after the upload folder name.
  const std::u16string path = u"UploadFiles//article/2008/03/" + fromUtf8(name);
  EXPECT_EQ(copyOf(path), kGif);
  // The second argument is a list of pictures: the new path is appended after a bar, behind the
  // value passed in.
  EXPECT_EQ(u8(args[1]), "old.gif|" + u8(path));
  std::u16string expected = rt::Replace(body, gif, u"[SitePath]" + path);
  EXPECT_EQ(u8(args[0]), u8(expected));  // the failed, relative and foreign ones stay
  EXPECT_EQ(u8(result), u8(expected));
  EXPECT_EQ(site.takeResponse(), u"");
  const auto sent = server.requestsFor("/img/a.gif");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Referer"), "");  // pictures are fetched without one
}

// Each run starts a new page and seeds the random source again, so both runs draw the same numbers
// within the same second. Four separate files still prove the naming does not rely on the draws
// alone.
TEST_F(PicturesTest, CopiesNeverShareAName) {
  const std::u16string body = server.url16(u"/img/a.gif");
  for (int run = 0; run < 2; ++run) {
    site.newPage();
    site.component().frame().random().seed(42);  // the same draws, the same second
    std::vector<Variant> args = {Variant(body), Variant(u"")};
    site.call(u"Zolf_DownLoadInfoPic", args);
    args = {Variant(body), Variant(u"")};
    site.call(u"Zolf_DownLoadInfoPic", args);
  }
  const std::vector<std::string> copies = filesIn("UploadFiles/article/2008/03");
  EXPECT_EQ(copies.size(), 4u);
  for (const std::string& name : copies) {
    EXPECT_EQ(test::readFile(site.webRoot() / "UploadFiles/article/2008/03" / name), kGif);
  }
}

// The base page lives under /news/, so ../img/b.JPG resolves to /img/b.JPG. Only the gif and JPG
// extensions are wanted, and x.jpeg stays as written. The fake .jpg stays as well, since its body
// is not a picture.
TEST_F(PicturesTest, HarvestedBodyPictures) {
  auto& copies = site.component().parts().pictureCopies;
  const collector::PageBase base = collector::pageBaseOf(server.url16(u"/news/a.html"));
  std::u16string body =
      u"<img src=/img/a.gif> <IMG SRC=\"../img/b.JPG\" > <img src='/img/x.jpeg'>"
      u" <img src=/img/pic.image> <img src=/img/fake.jpg> <img src=/img/a.gif>";
  std::u16string files = u"";
  copies.copyBodyPictures(body, base, u"gif|JPG", files);

  const std::vector<std::u16string> paths = rt::Split(files, u"|");
  ASSERT_EQ(paths.size(), 4u);  // a.gif twice, b.JPG, pic.image as .jpg
  EXPECT_EQ(filesIn("UploadFiles/sgis/2008/03").size(), 4u);
  EXPECT_TRUE(paths[0].ends_with(u".gif") && paths[1].ends_with(u".jpg") &&
              paths[2].ends_with(u".jpg") && paths[3].ends_with(u".gif"));
  EXPECT_EQ(copyOf(paths[1]), kJpeg);
  // Each rewritten address keeps its attribute's case and quote style. Both a.gif places refer to
  // paths[0], although a.gif is copied twice.
  const std::u16string expected =
      u"<img src=[SitePath]" + paths[0] + u"> <IMG SRC=\"[SitePath]" + paths[1] +
      u"\" > <img src='" + server.url16(u"/img/x.jpeg") + u"'> <img src=[SitePath]" + paths[2] +
      u"> <img src=" + server.url16(u"/img/fake.jpg") + u"> <img src=[SitePath]" + paths[0] +
      u">";
  EXPECT_EQ(u8(body), u8(expected));

  EXPECT_EQ(u8(copies.copyListPicture(u"/img/a.gif", base, u"gif")).substr(0, 25),
            "UploadFiles//sgis/2008/03");
  // With only jpg allowed, a gif is refused. The fake .jpg is refused as well, although its
  // extension passes.
  EXPECT_EQ(copies.copyListPicture(u"/img/a.gif", base, u"jpg"), u"");
  EXPECT_EQ(copies.copyListPicture(u"/img/fake.jpg", base, u"jpg"), u"");
}

// ShowPic trims its argument in place and turns the [SitePath] marker into a plain slash. It
// returns each src value behind a "|$" separator. GetImgs also picks up the quoted title value.
TEST_F(PicturesTest, PictureListsOfStoredBodies) {
  std::vector<Variant> args = {
      Variant(u"  <img src=\"[SitePath]UploadFiles/a.gif\"> <IMG alt=x src=\"/b.png\">  ")};
  EXPECT_EQ(u8(site.call(u"ShowPic", args)), "|$/UploadFiles/a.gif|$/b.png");
  EXPECT_EQ(u8(args[0]), "<img src=\"/UploadFiles/a.gif\"> <IMG alt=x src=\"/b.png\">");
  EXPECT_EQ(u8(site.call(u"GetImgs", {Variant(u"<img src=\"/a/b.gif\" title=\"/x\">")})),
            "|$/a/b.gif|$/x");
}

// Without rules, the fallback comes back wrapped in bars. A rule with a bar offers alternatives,
// and the alternative that is found is the one output. NBA matches lowercase text but is written
// as stored. Empty, NULL and trailing-bar rules match nothing here.
TEST_F(PicturesTest, AutomaticKeywords) {
  auto autoKey = [&](std::u16string_view text, std::u16string_view fallback) {
    return u8(site.call(u"Zolf_AutoKey", {Variant(text), Variant(fallback)}));
  };
  EXPECT_EQ(autoKey(u"足球", u"新闻"), "|新闻|");  // no rules at all
  site.sql("INSERT INTO KeyWord (KeyWord) VALUES ('足球+比赛'), ('电脑|计算机'), ('NBA'), (''),"
           " (NULL), ('篮球|')");
  EXPECT_EQ(autoKey(u"今天的足球比赛在计算机上直播 nba", u""), "|足球+比赛|计算机|NBA|");
  // The text holds only one half of the "+" rule, so nothing matches and the fallback is used.
  EXPECT_EQ(autoKey(u"足球新闻", u"新闻"), "|新闻|");
  site.sql("DELETE FROM KeyWord; INSERT INTO KeyWord (KeyWord) VALUES ('a|b|c|d|e|f'),"
           " ('g|h'), ('i')");
  EXPECT_EQ(autoKey(u"abcdefghi", u""), "|a|b|c|d|e|f|g|h|");  // the row that reaches seven ends it
  // With the table gone, the call returns empty and the response names the routine.
  site.sql("DROP TABLE KeyWord");
  EXPECT_TRUE(site.call(u"Zolf_AutoKey", {Variant(u"x"), Variant(u"y")}).isEmpty());
  EXPECT_NE(u8(site.takeResponse()).find("zolcode.zolf_autokey"), std::string::npos);
}

}  // namespace
}  // namespace vaxor
