/*
 * Drives the script calls Zolt_WriteToHtml and Zolt_WriteToHtml2 through a SiteFixture and checks
 * three things: what lands under the web root, what the browser is answered, and what the session
 * keeps. A successful write puts kStamp first and encodes in gb2312 or the named charset. It also
 * appends the path to the session's fpath list, joined by "|$", and answers a link. Empty
 * templates are also noted in PublishError. Refused paths, server script names and failed writes
 * change neither the disk nor fpath.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "host/encoding.h"
#include "host/local/local_page.h"
#include "tests/support/publish_testing.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::sessionText;
using test::SiteFixture;
using test::writeHtml;

TEST(PageWriter, CreatesTheFoldersPutsTheStampFirstAndListsTheFile) {
  SiteFixture site;
  // "한" is not in code page 936 and becomes a character reference.
  writeHtml(site, u"/a/b/c/x.html", u"<p>新闻 한</p>");
  // The stored bytes are the stamp plus the template converted to gb2312, with the numeric
  // reference standing in for the character the code page lacks.
  EXPECT_EQ(test::readFile(site.webRoot() / "a/b/c/x.html"),
            encodeText(std::u16string(kStamp) + u"<p>新闻 &#54620;</p>", "gb2312"));
  EXPECT_EQ(site.takeResponse(),
            u"<a href=/a/b/c/x.html target='_blank' >/a/b/c/x.html</a>：已生成！");

  // The doubled slash is collapsed, and the collapsed path is written back into the caller's first
  // argument.
  auto args = writeHtml(site, u"/news//a.html", u"second");
  EXPECT_EQ(args[0].str(), u"/news/a.html");
  EXPECT_EQ(site.readPage("/news/a.html"), std::u16string(kStamp) + u"second");
  EXPECT_EQ(site.takeResponse(),
            u"<a href=/news/a.html target='_blank' >/news/a.html</a>：已生成！");
  // fpath keeps the paths in call order, and PublishError stays empty while every write succeeds.
  EXPECT_EQ(sessionText(site, u"fpath"), u"/a/b/c/x.html|$/news/a.html");
  EXPECT_EQ(sessionText(site, u"PublishError"), u"");
  EXPECT_TRUE(test::temporaryFilesBelow(site.webRoot()).empty());
}

TEST(PageWriter, AnEmptyTemplateWritesTheStampAloneAndIsNoted) {
  SiteFixture site;
  writeHtml(site, u"/e.html", u"");
  writeHtml(site, u"/f.html", u"");
  // An empty template still produces a file, holding only the stamp.
  EXPECT_EQ(site.readPage("/e.html"), kStamp);
  // Each empty page gets its own note in the answer. It also gets a second, differently worded
  // entry ending in <br> in PublishError, and both pages are still listed in fpath.
  EXPECT_EQ(site.takeResponse(),
            u"<a href=/e.html target='_blank' >/e.html</a>：无捆绑模板或者模板为空！"
            u"<a href=/f.html target='_blank' >/f.html</a>：无捆绑模板或者模板为空！");
  EXPECT_EQ(sessionText(site, u"PublishError"),
            u"<a href=/e.html target='_blank' >/e.html</a>：无捆绑模板！<br>"
            u"<a href=/f.html target='_blank' >/f.html</a>：无捆绑模板！<br>");
  EXPECT_EQ(sessionText(site, u"fpath"), u"/e.html|$/f.html");
}

TEST(PageWriter, ServerScriptPagesAreSkippedInAnyLetterCase) {
  SiteFixture site;
  // All four names are skipped, including /d.asp.html where .asp is not the last extension.
  // Nothing is written, answered or listed for any of them.
  for (auto path : {u"/a.asp", u"/b.ASP", u"/c.Aspx", u"/d.asp.html"}) {
    writeHtml(site, path, u"x");
  }
  EXPECT_EQ(site.takeResponse(), u"");
  EXPECT_EQ(sessionText(site, u"fpath"), u"");
  EXPECT_TRUE(std::filesystem::is_empty(site.webRoot()));
}

TEST(PageWriter, PathsOutsideTheWebRootAreReportedAndNothingIsWritten) {
  SiteFixture site;
  // Parent segments that climb above the root, a drive-letter path, an empty path and the bare
  // root are each answered with an error under the zolt_writetohtml source.
  for (auto path : {u"/../x.html", u"../../x.html", u"a/../../x.html", u"C:/x.html", u"", u"/"}) {
    auto args = writeHtml(site, path, u"x");
    std::u16string response = site.takeResponse();
    EXPECT_TRUE(test::reportedUnder(response, u"zolcode.zolt_writetohtml"))
        << test::u8(path) << ": " << test::u8(response);
  }
  EXPECT_EQ(sessionText(site, u"fpath"), u"");
  EXPECT_TRUE(std::filesystem::is_empty(site.webRoot()));
  // Nothing reached the site folder either, and no temporary file was left there.
  EXPECT_FALSE(std::filesystem::exists(site.folder() / "x.html"));
  EXPECT_TRUE(test::temporaryFilesBelow(site.folder()).empty());
}

TEST(PageWriter, DotSegmentsThatStayInsideTheRootAreFollowed) {
  SiteFixture site;
  // The dots are resolved before writing: a/.. cancels and . is dropped. So only /b/c.html is made
  // and no folder a appears, yet fpath records the path as the caller gave it.
  writeHtml(site, u"/a/../b/./c.html", u"x");
  EXPECT_TRUE(site.exists("/b/c.html"));
  EXPECT_FALSE(site.exists("/a"));
  EXPECT_EQ(sessionText(site, u"fpath"), u"/a/../b/./c.html");
}

TEST(PageWriter, AFailedWriteKeepsTheOldPageAndIsNotListed) {
  SiteFixture site;
  writeHtml(site, u"/p/old.html", u"old");
  site.takeResponse();
  // A folder where the file should go: the rename cannot replace it.
  std::filesystem::create_directories(site.webRoot() / "p/dir.html/inner");
  // The rename onto an existing folder fails. The error is answered, the folder and its content
  // stay, and the temporary file is removed.
  writeHtml(site, u"/p/dir.html", u"new");
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_writetohtml"));
  EXPECT_TRUE(std::filesystem::is_directory(site.webRoot() / "p/dir.html/inner"));
  // Only the earlier successful write is listed.
  EXPECT_EQ(sessionText(site, u"fpath"), u"/p/old.html");
  EXPECT_TRUE(test::temporaryFilesBelow(site.webRoot()).empty());
  EXPECT_EQ(site.readPage("/p/old.html"), std::u16string(kStamp) + u"old");
}

TEST(PageWriter, AFolderRemovedDuringThePageIsMadeAgain) {
  SiteFixture site;
  writeHtml(site, u"/n/a.html", u"a");
  // The folder is made again for the second write, so deleting it between pages does not break the
  // write.
  std::filesystem::remove_all(site.webRoot() / "n");
  writeHtml(site, u"/n/b.html", u"b");
  EXPECT_EQ(site.readPage("/n/b.html"), std::u16string(kStamp) + u"b");
}

TEST(PageWriter, AGoneBrowserEndsThePageBeforeWriting) {
  SiteFixture site;
  // With the browser disconnected the call throws PageEnded before anything reaches the disk.
  site.page().sink().setConnected(false);
  EXPECT_THROW(writeHtml(site, u"/gone.html", u"x"), PageEnded);
  EXPECT_FALSE(site.exists("/gone.html"));
}

TEST(PageWriter, ARedirectionStillWritesThePageBeforeThePageEnds) {
  SiteFixture site;
  // A true third argument redirects to the written path. The file is still written and listed
  // before PageEnded is thrown.
  std::vector<Variant> args{Variant(u"/go.html"), Variant(u"x"), Variant(true)};
  EXPECT_THROW(site.call(u"Zolt_WriteToHtml", args), PageEnded);
  EXPECT_EQ(site.page().response().redirectUrl(), std::u16string(u"/go.html"));
  EXPECT_EQ(site.readPage("/go.html"), std::u16string(kStamp) + u"x");
  EXPECT_EQ(sessionText(site, u"fpath"), u"/go.html");
}

TEST(PageWriter, WriteToHtml2WritesTheNamedCharsetAndGivesTheCallerTheStamp) {
  struct Case {
    const char16_t* charset;
    std::string bytes;  // of the text 新 and "한"
  } cases[] = {
      {u"GB2312", encodeText(u"新&#54620;", "gb2312")},
      {u"utf-8", "\xE6\x96\xB0\xED\x95\x9C"},
      {u"big5", encodeText(u"新&#54620;", "big5")},
      {u"unicode", std::string("\xFF\xFE", 2) + encodeText(u"新한", "unicode")},
  };
  SiteFixture site;
  for (const auto& c : cases) {
    std::vector<Variant> args{Variant(u"/js//s.js"), Variant(u"新한"), Variant(c.charset)};
    site.call(u"Zolt_WriteToHtml2", args);
    EXPECT_EQ(args[0].str(), u"/js/s.js");
    // Unlike Zolt_WriteToHtml, this call gives the template back to the caller with the stamp in
    // front.
    EXPECT_EQ(args[1].str(), std::u16string(kStamp) + u"新한");
    // The stamp is encoded in the same charset as the text.
    std::string stamp = encodeText(kStamp, toUtf8(c.charset));
    // For unicode the file begins with the FF FE byte order mark, so the stamp goes after those
    // two bytes rather than before them.
    std::string expected =
        c.bytes.starts_with("\xFF\xFE") ? "\xFF\xFE" + stamp + c.bytes.substr(2) : stamp + c.bytes;
    EXPECT_EQ(test::readFile(site.webRoot() / "js/s.js"), expected) << test::u8(c.charset);
    EXPECT_EQ(site.takeResponse(), u"<a href=/js/s.js target='_blank' >/js/s.js</a>：已生成！");
  }
  EXPECT_EQ(sessionText(site, u"fpath"), u"/js/s.js|$/js/s.js|$/js/s.js|$/js/s.js");
}

TEST(PageWriter, WriteToHtml2NotesAnEmptyTemplateAndReportsAnUnknownCharset) {
  SiteFixture site;
  // An empty template is noted in the answer and in PublishError, as with Zolt_WriteToHtml.
  site.call(u"Zolt_WriteToHtml2", {Variant(u"/e.htm"), Variant(u""), Variant(u"gb2312")});
  EXPECT_EQ(site.takeResponse(),
            u"<a href=/e.htm target='_blank' >/e.htm</a>：无捆绑模板或者模板为空！");
  EXPECT_NE(sessionText(site, u"PublishError"), u"");
  // An unknown charset is answered as an error and writes nothing. The .Asp name is skipped
  // silently, so only /e.htm ends up in fpath.
  site.call(u"Zolt_WriteToHtml2", {Variant(u"/k.htm"), Variant(u"x"), Variant(u"klingon")});
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolt_writetohtml2"));
  EXPECT_FALSE(site.exists("/k.htm"));
  site.call(u"Zolt_WriteToHtml2", {Variant(u"/x.Asp"), Variant(u"x"), Variant(u"gb2312")});
  EXPECT_FALSE(site.exists("/x.Asp"));
  EXPECT_EQ(sessionText(site, u"fpath"), u"/e.htm");
}

}  // namespace
}  // namespace vaxor
