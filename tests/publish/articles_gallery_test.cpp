// Picture galleries: a page per picture with its neighbours, and the index of thumbnails on one
// page or on numbered index pages.

#include <gtest/gtest.h>

#include "tests/publish/articles_support.h"

namespace vaxor {
namespace {

class Galleries : public test::ArticleSite {
 protected:
  // The constructor writes the layout that every gallery article uses: [ShowImg] receives the
  // thumbnail table on an index page or the single picture on a picture page, and [ImgSummary]
  // receives the picture's intro text.
  Galleries() {
    writeTemplate("/Templets/gallery.html",
                  test::pageShell("<h1>[Title]</h1><div class='img'>[ShowImg]</div>"
                                  "<div class='intro'>[ImgSummary]</div>"));
  }
  // Gallery 1 with pictures numbered `numbers`, thumbnails t<n>.gif and pictures p<n>.jpg.
  void addGallery(const std::string& otherText, const std::vector<int>& numbers,
                  int paginationType = 0, int perPage = 0) {
    // The gallery is article 1. The tests pass otherText as width|height|columns. For example,
    // "120|90|5" gives thumbnails with width='120' height='90' and an index row with colspan='5',
    // while "0|0|3" writes thumbnails without a size, three to a row.
    addArticle(
        1, "图集", "othertext, PaginationType, MaxCharPerPage",
        "'" + otherText + "', " + std::to_string(paginationType) + ", " + std::to_string(perPage));
    // This UPDATE has no WHERE clause, so it turns every Article row into a gallery (InfoType 3)
    // with the gallery layout. The failure cases therefore empty both tables before each call.
    site.sql("UPDATE Article SET InfoType=3, LayoutPath='/Templets/gallery.html'");
    // Each number becomes one Info_Pic row whose ImageNo is that number. The numbers need not be
    // consecutive: with {1, 2, 5}, picture 2's neighbours are 1 and 5.
    for (int n : numbers) {
      site.sql(
          "INSERT INTO Info_Pic (GalleryID, ImageNo, ImageThumbsUrl, ImageUrl, ImageIntro)"
          " VALUES (1, " +
          std::to_string(n) + ", 'up/t" + std::to_string(n) + ".gif', 'up/p" + std::to_string(n) +
          ".jpg', '第" + std::to_string(n) + "幅')");
    }
  }
  std::u16string page(const std::string& name) { return site.readPage("/news/china/" + name); }
  // For example, pictureLink(2, u"下一幅") gives "<a href='/news/china/a1_2.html'>下一幅</a>&nbsp;", the
  // form used for the previous and next links on a picture page.
  static std::u16string pictureLink(int n, std::u16string_view text) {
    return u"<a href='/news/china/a1_" + rt::CStr(Variant(n)) + u".html'>" + std::u16string(text) +
           u"</a>&nbsp;";
  }
};

// Seven pictures at three to a row make seven cells and two row breaks, after pictures 3 and 6.
// Picture 1 has no previous picture, so 上一幅 is plain text; picture 7 has no next picture, so 下一幅
// is plain text.
TEST_F(Galleries, SevenPicturesThreeToARowOnOneIndex) {
  addGallery("0|0|3", {1, 2, 3, 4, 5, 6, 7});
  makeInfo(u"tohtml", u"1", u"");
  const std::u16string index = page("a1.html");
  EXPECT_EQ(test::occurrences(index, u"<td valign='top'>"), 7u);
  EXPECT_EQ(test::occurrences(index, u"</tr><tr>"), 2u);
  EXPECT_NE(index.find(u"<a href='/news/china/a1_1.html' target='_blank'><img src=/up/t1.gif "
                       u"border='0' hspace='4' vspace='4'></a><br><a href='/news/china/a1_1.html' "
                       u"target='_blank'>第1幅</a>"),
            std::u16string::npos)
      << test::u8(index);
  const std::u16string first = page("a1_1.html");
  EXPECT_NE(first.find(u"<td align='center'>上一幅&nbsp;" + pictureLink(2, u"下一幅") +
                       u"<a href='/news/china/a1.html'>返回图集目录</a>"),
            std::u16string::npos)
      << test::u8(first);
  EXPECT_NE(first.find(u"<br><br><img src=/up/p1.jpg border='0'><br><br>"), std::u16string::npos);
  const std::u16string last = page("a1_7.html");
  EXPECT_NE(last.find(pictureLink(6, u"上一幅") + u"下一幅&nbsp;"), std::u16string::npos);
  test::expectBalancedPages(site);
}

// With PaginationType 1 and five per page, the ten pictures fill a1-1 and a1-2 with five
// thumbnails each, and a1-3 holds none yet is still written and listed. No a1.html is written.
// Picture 7 falls on index page 2 (pictures 6 to 10), so its back link goes to a1-2.html.
TEST_F(Galleries, TenPicturesFiveToAnIndexPage) {
  addGallery("120|90|5", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 5);
  makeInfo(u"tohtml", u"1", u"");
  const std::u16string links =
      u"<a href='/news/china/a1-1.html'>1</a>&nbsp;<a href='/news/china/a1-2.html'>2</a>&nbsp;"
      u"<a href='/news/china/a1-3.html'>3</a>&nbsp;";
  // Every index page carries the same line of three page links, spanning the five columns.
  for (auto [name, thumbnails] :
       {std::pair{"a1-1.html", 5u}, {"a1-2.html", 5u}, {"a1-3.html", 0u}}) {
    const std::u16string index = page(name);
    EXPECT_EQ(test::occurrences(index, u"<td valign='top'>"), thumbnails) << name;
    EXPECT_NE(index.find(u"<td align='center' colspan='5'>" + links + u"</td>"),
              std::u16string::npos)
        << name;
  }
  EXPECT_FALSE(site.exists("/news/china/a1.html"));
  EXPECT_NE(page("a1-1.html").find(u"<img src=/up/t1.gif width='120' height='90' border='0'"),
            std::u16string::npos);
  // A picture leads back to the index page that shows it.
  EXPECT_NE(page("a1_7.html").find(u"<a href='/news/china/a1-2.html'>返回图集目录</a>"),
            std::u16string::npos);
  test::expectBalancedPages(site);
}

TEST_F(Galleries, AddressesAndNeighboursAsStored) {
  addGallery("0|0|4", {1, 2, 5});
  site.sql(
      "UPDATE Info_Pic SET ImageThumbsUrl='HTTP://img.example/t.gif',"
      " ImageUrl='https://img.example/p.jpg' WHERE ImageNo=2");
  makeInfo(u"tohtml", u"1", u"");
  const std::u16string second = page("a1_2.html");
  EXPECT_NE(second.find(pictureLink(1, u"上一幅") + pictureLink(5, u"下一幅")),
            std::u16string::npos)
      << test::u8(second);
  EXPECT_NE(second.find(u"<img src=https://img.example/p.jpg border='0'>"), std::u16string::npos);
  EXPECT_NE(page("a1.html").find(u"<img src=HTTP://img.example/t.gif border='0'"),
            std::u16string::npos);
}

// With no pictures, the index holds an empty row and no picture pages are written, so a1.html is
// the only published file.
TEST_F(Galleries, AGalleryWithoutPicturesWritesItsIndexAlone) {
  addGallery("0|0|3", {});
  makeInfo(u"tohtml", u"1", u"");
  EXPECT_NE(page("a1.html").find(u"<div class='img'><table width='100%' border='0'><tr></tr>"
                                 u"</table></div>"),
            std::u16string::npos);
  EXPECT_EQ(test::publishedPages(site), std::vector<std::string>{"/news/china/a1.html"});
}

// Each case is a setting a gallery cannot use: only two otherText parts (error 9), zero columns
// (error 11), or a paged index with zero pictures per page (error 11). The response starts with
// "vaxor" and that number, and no page is published.
TEST_F(Galleries, SettingsAGalleryCannotUseAreReportedFailures) {
  struct Case {
    const char* otherText;
    int paginationType, perPage;
    int number;
  } cases[] = {{"0|0", 0, 0, 9}, {"0|0|0", 0, 0, 11}, {"0|0|3", 1, 0, 11}};
  for (const Case& c : cases) {
    // Both tables are emptied first because addGallery's UPDATE would otherwise also change
    // articles left by the previous case.
    site.sql("DELETE FROM Article; DELETE FROM Info_Pic");
    addGallery(c.otherText, {1, 2}, c.paginationType, c.perPage);
    const std::u16string response = makeInfo(u"tohtml", u"1", u"");
    EXPECT_TRUE(response.starts_with(u"vaxor" + rt::CStr(Variant(c.number)) + u" "))
        << c.otherText << " " << test::u8(response);
    EXPECT_TRUE(test::publishedPages(site).empty()) << c.otherText;
  }
}

}  // namespace
}  // namespace vaxor
