// What each placeholder of an article list item shows, on one article at a time.

#include "tests/render/list_fixture.h"

namespace vaxor {
namespace {

using test::ListLabelOptions;
using test::SiteFixture;

// One article and one item template, with the expected rendering of its single item.
struct Case {
  // A comma-separated column list, matched position by position with values, which are SQL
  // literals.
  const char* columns;  // of the article besides ArticleID 1, filepath, filename (and Classid 1)
  const char* values;
  std::u16string_view itemTemplate;
  std::u16string_view expected;
  ListLabelOptions options = {};
};

// Empties the Article table first, so each case lists exactly one article.
std::u16string render(SiteFixture& site, const Case& c) {
  site.sql("DELETE FROM Article");
  std::string columns = "ArticleID, filepath, filename";
  std::string values = "1, 'news', 'a1'";
  // Classid 1 is added unless the case sets Classid itself; an empty column list adds nothing
  // else.
  if (std::string_view(c.columns).find("Classid") == std::string_view::npos) {
    columns += ", Classid";
    values += ", 1";
  }
  if (*c.columns) {
    columns += std::string(", ") + c.columns;
    values += std::string(", ") + c.values;
  }
  test::addArticle(site, columns, values);
  return test::runList(site, c.itemTemplate, c.options).block;
}

// Limits the title length and sets the text appended to a cut title; the list options hold these
// as text.
ListLabelOptions titleWidth(std::u16string width, std::u16string suffix = u"...") {
  ListLabelOptions o;
  o.titleMaxLen = std::move(width);
  o.outMaxLen = std::move(suffix);
  return o;
}

ListLabelOptions contentWidth(std::u16string width) {
  ListLabelOptions o;
  o.contentMaxLen = std::move(width);
  return o;
}

ListLabelOptions imageSize(std::u16string width, std::u16string height) {
  ListLabelOptions o;
  o.imgWidth = std::move(width);
  o.imgHeight = std::move(height);
  return o;
}

// Once all cases have run, the response must be empty: a failure writes its report there (see
// FailuresEndTheBlockAndAreReported).
void expectCases(SiteFixture& site, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(test::u8(render(site, c)), test::u8(c.expected))
        << test::u8(c.itemTemplate) << " with " << c.columns << " = " << c.values;
  }
  EXPECT_EQ(test::u8(site.takeResponse()), "");
}

// Width 10 on "abcdefghij" keeps 7 characters and adds the 3-character suffix.
TEST(ItemPlaceholders, Titles) {
  SiteFixture site;
  expectCases(
      site,
      {
          // Uncut titles go in as stored; cut ones come out with entities.
          {"Title", "'a \"b\" <c>'", u"[ShowTitle,0]", u"a \"b\" <c>"},
          {"Title", "'a \"b\" <c>'", u"[ShowTitle,0]", u"a&nbsp;&quot;b&quot;&nbsp;&lt;c&gt;",
           titleWidth(u"20")},
          {"Title", "'abcdefghij'", u"[ShowTitle,0]", u"abcdefg...", titleWidth(u"10")},
          {"Title", "'t'", u"[ShowTitle,target=_blank]",
           u"<a href='/news/a1.html' target=_blank>t</a>"},
          {"Title, TitleFontColor", "'t', 'red'", u"[ShowTitle,0]", u"<font color='red'>t</font>"},
          {"Title, TitleFontColor", "'t', 'red'", u"[ShowTitle,x]",
           u"<a href='/news/a1.html' x><font color='red'>t</font></a>"},
          {"Title, TitleFontType", "'t', 1", u"[ShowTitle,x]",
           u"<b><a href='/news/a1.html' x>t</a></b>"},
          {"Title, TitleFontType", "'t', 2", u"[ShowTitle,0]", u"<em>t</em>"},
          {"Title, TitleFontType", "'t', 3", u"[ShowTitle,0]", u"<b><em>t</em></b>"},
          // The page's extension is its template's.
          {"Title, LayoutPath", "'t', '/Templets/a.shtml'", u"[ShowInfoLink]", u"/news/a1.shtml"},
          {"Title, LayoutPath", "'t', 'plain'", u"[ShowInfoLink]", u"/news/a1.plain"},
          // Identical tags are both the first one's value; malformed ones are reported in place.
          {"Title", "'t'", u"[ShowTitle,0][ShowTitle,0]", u"tt"},
          {"Title", "'t'", u"[ShowTitle,a,b]|[ShowTitle]", u"无效的ShowTitle标签|[ShowTitle]"},
          {"Title", "'t'", u"&#91;[ShowTitle,0]&#93;", u"[t]"},
      });
}

// InfoType 9 stores a group of links in othertext: after the leading "0", each link is an address
// followed by its title. Relative addresses get a leading "/", and [ShowInfoLink] shows the first
// address.
TEST(ItemPlaceholders, LinkGroups) {
  SiteFixture site;
  const char* group = "'t', 9, '0|http://a.com/x|A|b/c.html|B|d|C'";
  expectCases(site, {
                        {"Title, InfoType, othertext", group, u"[ShowTitle,x]",
                         u"<a href='http://a.com/x' x>A</a> <a href='/b/c.html' x>B</a> "
                         u"<a href='/d' x>C</a>"},
                        {"Title, InfoType, othertext", group, u"[ShowTitle,0]|[ShowInfoLink]",
                         u"ABC|http://a.com/x"},
                        {"Title, InfoType, othertext, TitleFontColor", "'t', 9, '0|a|A|b|B', 'red'",
                         u"[ShowTitle,x]",
                         u"<a href='/a' x><font color='red'>A</font></a><a href='/b' x><font "
                         u"color='red'>B</font></a>"},
                        // The titles share the width: the third finds none left.
                        {"Title, InfoType, othertext", "'t', 9, '0|a|ab|b|cd|c|ef'",
                         u"[ShowTitle,0]", u"abcd", titleWidth(u"6", u"")},
                    });
}

// A NULL summary renders as nothing; width 5 keeps 2 characters plus "...".
TEST(ItemPlaceholders, SummariesAndSubtitles) {
  SiteFixture site;
  expectCases(
      site,
      {
          {"Summary", "NULL", u"<[ShowSummary,x]>", u"<>"},
          {"Summary", "'it&#39;s'", u"[ShowSummary,0]", u"it's"},
          {"Summary", "'it&#39;s'", u"[ShowSummary,x]", u"<a href='/news/a1.html' x>it's</a>"},
          {"Summary", "'abcdefghij'", u"[ShowSummary,0]", u"ab...", contentWidth(u"5")},
          {"SubTitle", "'副题 a'", u"[ShowSubTitle,0]", u"副题 a"},
          {"SubTitle", "''", u"[ShowSubTitle,x]", u""},
      });
}

// The file extension chooses the output: image types give an img tag, "swf" an embedded player,
// anything else the NoPic image. An address starting with "http" in any case is kept as it is.
TEST(ItemPlaceholders, Pictures) {
  SiteFixture site;
  const char16_t* flash =
      u"<object Classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000' "
      u"codebase='http://download.macromedia.com/pub/shockwave/cabs/flash/"
      u"swflash.cab#version=5,0,0,0' width='120' height='90'><param name='movie' "
      u"value='/f/a.swf'><param name='quality' value='high'><embed src='/f/a.swf' "
      u"pluginspage='http://www.macromedia.com/shockwave/download/"
      u"index.cgi?P1_Prod_Version=ShockwaveFlash' type='application/x-shockwave-flash' "
      u"width='120' height='90'></embed></object>";
  expectCases(
      site,
      {
          {"DefaultPicUrl", "'pic/a.jpg'", u"[ShowImg,0]", u"/pic/a.jpg"},
          {"DefaultPicUrl", "'HTTP://x.com/a.jpg'", u"[ShowImg,0]", u"HTTP://x.com/a.jpg"},
          {"DefaultPicUrl", "'pic/a.jpg'", u"[ShowImg,target=_blank]",
           u"<a href='/news/a1.html' target=_blank><img src='/pic/a.jpg' border='0' "
           u"vspace=2></a>",
           imageSize(u"120", u"0")},
          {"DefaultPicUrl", "'pic/a.PNG'", u"[ShowImg,x]",
           u"<a href='/news/a1.html' x><img src='/pic/a.PNG' width='120' height='90' "
           u"border='0' vspace=2></a>",
           imageSize(u"120", u"90")},
          {"DefaultPicUrl", "'f/a.swf'", u"[ShowImg,x]", flash, imageSize(u"120", u"90")},
          {"DefaultPicUrl", "'a.txt'", u"[ShowImg,x]",
           u"<a href='/news/a1.html' x><img src='/images/NoPic.jpg' border='0' vspace=2></a>"},
          // The first picture among the uploads, whatever follows it.
          {"UploadFiles", "'up/a.doc|up/b.jpg|up/c.gif|up/d.pdf'", u"[ShowAutoThumb,0]",
           u"/up/b.jpg"},
          {"UploadFiles", "'up/b.gif'", u"[ShowAutoThumb,x]",
           u"<a href='/news/a1.html' x><img src='/up/b.gif' border='0' vspace=2></a>"},
      });
}

// Class 1 has a template path and class 2 has none; the articles refer to these rows by Classid,
// and Classid 3 has no row, so nothing is shown.
TEST(ItemPlaceholders, FlagsClassesDatesAndBodies) {
  SiteFixture site;
  site.sql(
      "INSERT INTO ArticleClass (ClassID, ClassName, filepath, LayoutPath) VALUES (1, '国内', "
      "'gn', '/T/c.htm'), (2, '国外', 'gw', '')");
  // IncludePic 1 shows the argument and 0 does not; Hits of 100 shows the hot text while 99 does
  // not.
  expectCases(
      site,
      {
          {"IncludePic", "1", u"[ShowIncludePic,有图]", u"有图"},
          {"IncludePic", "0", u"[ShowIncludePic,有图]", u""},
          {"Hits", "100", u"[ShowHot,热]", u"热"},
          {"Hits", "99", u"[ShowHot,热]", u""},
          {"Title", "'t'", u"[ShowClassName,0]|[ShowClassName,target=_blank]",
           u"国内|<a href='/gn/index.htm'target=_blank>国内</a>"},
          {"Classid", "2", u"[ShowClassName,x]", u"国外"},
          {"Classid", "3", u"<[ShowClassName,x]>", u"<>"},
          {"UpdateTime", "'2008-05-03 07:04:09'",
           u"[ShowUpdateTime,y-m-d h:t:s]|[ShowUpdateTime,m/d]", u"2008-05-03 07:04:09|05/03"},
          {"UpdateTime", "NULL", u"<[ShowUpdateTime,y]>", u"<>"},
          {"Content", "'<p>x[SitePath]y&#39;</p>'", u"[ShowContent,0]", u"<p>x/y'</p>"},
          {"Content", "'abcdefghij'", u"[ShowContent,5]", u"<a href='/news/a1.html' 5>abc……</a>"},
          {"Content", "'<b>abc</b>defghij'", u"[ShowAutoSummary,0]|[ShowAutoSummary,5]",
           u"abcdefghij|abc……"},
          {"Content", "NULL", u"<[ShowContent,5][ShowAutoSummary,0]>", u"<>"},
      });
}

// Typed tags of another item type stay as text: [ShowHouseType] under type 2, [ShowSoftType] under
// type 6. The music publisher becomes a link to its address, and a NULL CopyFrom gives a single
// space.
TEST(ItemPlaceholders, SimpleAndTypedPlaceholders) {
  SiteFixture site;
  expectCases(site,
              {
                  {"Author, Hits, Stars", "'作者', 7, 3",
                   u"[ShowAuthor]|[ShowHits]|[ShowInfoID]|[ShowInfoLink]|[ShowInfoArr]|[ShowStars]",
                   u"作者|7|1|/news/a1.html|1|3"},
                  {"Author", "NULL", u"<[ShowAuthor]>", u"<>"},
                  {"InfoType, othertext", "2, '0|软件|中文|免费|4|5|6|7|2MB'",
                   u"[ShowSoftType]/[ShowSoftLanguage]/[ShowSoftLc]/[ShowSoftSize]/[ShowHouseType]",
                   u"软件/中文/免费/2MB/[ShowHouseType]"},
                  {"InfoType, othertext, CopyFrom", "4, '2008|简介', '唱片|http://x/'",
                   u"[ShowMusicPublishCom]/[ShowMusicPublishDate]/[ShowMusicAuthorIntro]",
                   u"<a href=http://x/ target=_blank>唱片</a>/2008/简介"},
                  {"InfoType, othertext, CopyFrom", "5, '国语|700MB|90分钟', NULL",
                   u"<[ShowMovPublishCom]>[ShowMovLanguage]/[ShowMovSize]/[ShowMovTime]",
                   u"< >国语/700MB/90分钟"},
                  {"InfoType, othertext, CopyFrom", "6, 'a|b|c|d|e|f|g|h|i|j|k|l|m', '售楼处'",
                   u"[ShowHouseContact][ShowHouseType][ShowHouseAddress][ShowHouseSaleLc]"
                   u"[ShowHouseArea][ShowHouseModel][ShowHousePriceLow][ShowHousePriceMid]"
                   u"[ShowHouseBdDate][ShowHouseCompDate][HouseSaleAddress][HouseSaleTel]"
                   u"[HouseSaleFax][HouseSaleMail][ShowSoftType]",
                   u"售楼处abcdefghijklm[ShowSoftType]"},
              });
}

// Quotes in stored values become "&#39;" and markup is escaped. A javascript: address drops the
// link and keeps only the name, and a space in an address becomes %20.
TEST(ItemPlaceholders, StoredValuesCannotLeaveTheirAttributeOrBecomeLinksToScripts) {
  SiteFixture site;
  expectCases(
      site,
      {
          {"Title, TitleFontColor", "'t', 'red'' onmouseover=''x()'", u"[ShowTitle,0]",
           u"<font color='red&#39; onmouseover=&#39;x()'>t</font>"},
          {"DefaultPicUrl", "'a.jpg'' onerror=''x()'' b=''.jpg'", u"[ShowImg,x]",
           u"<a href='/news/a1.html' x><img src='/a.jpg&#39; onerror=&#39;x()&#39; "
           u"b=&#39;.jpg' border='0' vspace=2></a>"},
          {"LayoutPath", "'/t/x.ht''><b>'", u"[ShowInfoLink]", u"/news/a1.ht&#39;&gt;&lt;b&gt;"},
          {"Author", "'<b>王</b>'", u"[ShowAuthor]", u"&lt;b&gt;王&lt;/b&gt;"},
          {"InfoType, othertext, CopyFrom", "4, '2008|简介', '唱片|javascript:x()'",
           u"[ShowMusicPublishCom]", u"唱片"},
          {"InfoType, othertext, CopyFrom", "4, '2008|简介', '唱片|http://x/ onclick=y()'",
           u"[ShowMusicPublishCom]", u"<a href=http://x/%20onclick=y() target=_blank>唱片</a>"},
      });
}

// A soft-size field missing from othertext, a non-numeric content width and a non-numeric title
// width each give an empty block and a report at the end of the response.
TEST(ItemPlaceholders, FailuresEndTheBlockAndAreReported) {
  SiteFixture site;
  struct Failing {
    const char* columns;
    const char* values;
    std::u16string_view itemTemplate;
    ListLabelOptions options = {};
  };
  const Failing cases[] = {
      {"InfoType, othertext", "2, '0|a'", u"[ShowSoftSize]"},
      {"Content", "'abc'", u"[ShowContent,abc]"},
      {"Title", "'t'", u"[ShowTitle,0]", titleWidth(u"wide")},
  };
  for (const Failing& f : cases) {
    EXPECT_EQ(render(site, {f.columns, f.values, f.itemTemplate, u"", f.options}), u"");
    EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_autojs"))
        << test::u8(f.itemTemplate);
  }
}

// Article 2 has no picture among its uploads, so it is skipped. With articleNum 2, articles 3 and
// 1 fill the list, and [ShowInfoArr] numbers them 1 and 2 by position rather than by ArticleID.
TEST(ItemPlaceholders, ArticlesWithoutAThumbnailAreSkippedAndNotCounted) {
  SiteFixture site;
  test::addArticle(site, "ArticleID, Title, UploadFiles", "1, 'one', 'a.jpg'");
  test::addArticle(site, "ArticleID, Title, UploadFiles", "2, 'two', 'notes.doc'");
  test::addArticle(site, "ArticleID, Title, UploadFiles", "3, 'three', 'b.gif|c.doc'");
  const ListLabelOptions o{.articleNum = u"2"};
  EXPECT_EQ(
      test::u8(test::runList(site, u"[ShowInfoArr]:[ShowTitle,0][ShowAutoThumb,0],", o).block),
      "1:three/b.gif,2:one/a.jpg,");
}

}  // namespace
}  // namespace vaxor
