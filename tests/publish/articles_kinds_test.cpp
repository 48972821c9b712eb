// What an article page is made of: the common placeholders, each kind's own, link words,
// location paths, neighbours, related articles, labels, and stored text kept as text.

#include <gtest/gtest.h>

#include "tests/labels/label_files.h"
#include "tests/publish/articles_support.h"

namespace vaxor {
namespace {

class ArticleKinds : public test::ArticleSite {
 protected:
  // makeInfo with "tohtml" and one article id publishes that article alone.
  std::u16string publishOne(int id) { return makeInfo(u"tohtml", rt::CStr(Variant(id)), u""); }
  std::u16string pageOf(int id) {
    return site.readPage("/news/china/a" + std::to_string(id) + ".html");
  }
  void expectContains(const std::u16string& page, std::u16string_view piece) {
    EXPECT_NE(page.find(piece), std::u16string::npos)
        << "missing: " << test::u8(piece) << "\nin: " << test::u8(page);
  }
};

// Articles 1 and 2 share the keyword 北京, so article 2 is listed as related to article 1, while
// article 3 has no keyword and gets an empty related block. "name|address" in Author and CopyFrom
// becomes a link, the subtitle loses its surrounding spaces, and &#39; in the summary is written
// as an apostrophe.
TEST_F(ArticleKinds, AnUnpagedArticleWithEveryCommonPlaceholder) {
  addArticle(1, "第一篇", "SubTitle, Author, CopyFrom, Summary, Stars, DefaultPicUrl, KeyVAX",
             "'  副标题  ', '张三|zs@example.com', '新华社|http://xinhua.example/',"
             " 'It&#39;s', 3, 'uploads/p1.gif', ',北京,'");
  addArticle(2, "第二篇", "KeyVAX", "',北京,'");
  addArticle(3, "第三篇");
  // The label's own [SiteName] is filled too, giving 版权所有 示例网站 at the foot.
  test::writeLabel(site.webRoot(), "foot", {.css = u"<div class='foot'>版权所有 [SiteName]</div>"});
  writeTemplate("/Templets/article.html", test::articleTemplate() + "[zolt]foot[/zolt]");
  // All three are published because the neighbour lines of pages 2 and 3 are checked below.
  for (int id : {1, 2, 3}) publishOne(id);
  const std::u16string page = pageOf(1);
  for (std::u16string_view piece : {
           u"<title>第一篇</title>",
           u"<div class='path'> &gt; 新闻 &gt; 国内</div>",
           u"<h1>第一篇</h1><h2>副标题</h2>",
           u"作者：<a href=mailto:zs@example.com target=_blank>张三</a> "
           u"来源：<a href=http://xinhua.example/ target=_blank>新华社</a> 编辑：  "
           u"时间：2008-5-3 7:04:09 编号：1 栏目：2 国内 新闻 星级：3",
           u"<div class='site'>示例网站 http://www.example.com/ / /cgi/</div>",
           u"<div class='pics'>uploads/p1.gif /images/nopic.gif</div>",
           u"<div class='summary'>It's</div>",
           u"<div class='body'><p><p>正文1</p></p></div>",
           u"上一篇：没有 下一篇：<a href='/news/china/a2.html'>第二篇</a>",
           u"<div class='related'>·<a href='/news/china/a2.html' title='信息标题：第二篇'>第二篇"
           u"</a><br></div>",
           u"<div class='foot'>版权所有 示例网站</div>",
       }) {
    expectContains(page, piece);
  }
  expectContains(pageOf(2),
                 u"上一篇：<a href='/news/china/a1.html'>第一篇</a> 下一篇：<a "
                 u"href='/news/china/a3.html'>第三篇</a>");
  expectContains(pageOf(3), u"<div class='related'> </div>");
  test::expectBalancedPages(site);
}

// The Soft and Music rows are inserted out of number order. The expected pages list them by
// number: 本地 (SoftNo 1) before 镜像, and 第一首 before 第二首.
TEST_F(ArticleKinds, EachKindFillsItsOwnPlaceholders) {
  site.sql(
      "INSERT INTO Info_Soft (SoftID, SoftNo, SoftName) VALUES (2, 2, '镜像'), (2, 1, '本地');"
      "INSERT INTO Info_Music (MusicID, MusicNo, MusicName, MusicUrlA) VALUES"
      " (4, 2, '第二首', 'b.mp3'), (4, 1, '第一首', 'a.mp3');"
      "INSERT INTO Info_Mov (MovID, MovNo, MovName, MovUrlA) VALUES (5, 1, '正片', 'm.rm')");
  // kind serves both as the article id and as its InfoType. The |-separated otherText fields fill
  // the kind's placeholders in order. [Downcol] joins download links with &nbsp;&nbsp; and
  // [Downrow] with <br>. Kind 7 fills [ShowContent] but leaves [Title] as written.
  struct Case {
    int kind;
    const char* otherText;
    const char* body;  // the template's body, inside the page shell
    std::vector<std::u16string_view> expected;
  } cases[] = {
      {1, "", "[Title]|[Author]|[CopyFrom]|[ShowSummary]", {u"文章|作者|来源|摘要"}},
      {2,
       "1.0|免费|简体中文|共享|Win7|http://demo.example/|http://reg.example/|无|2MB",
       "[Title]|[Author]|[Developer]|[SoftSummary]|[SoftVer]|[SoftType]|[SoftLanguage]|[SoftLc]|"
       "[OpSystem]|[DemoUrl]|[RegUrl]|[DecomPass]|[SoftSize]<div>[Downcol]</div><div>[Downrow]"
       "</div>",
       {u"文章|作者|来源|摘要|1.0|免费|简体中文|共享|Win7|"
        u"<a href=http://demo.example/ target=_blank>http://demo.example/</a>|"
        u"<a href=http://reg.example/ target=_blank>http://reg.example/</a>|无|2MB",
        u"<div><a href='/cgi/SoftDown.asp?ID=2'>·本地</a>&nbsp;&nbsp;"
        u"<a href='/cgi/SoftDown.asp?ID=1'>·镜像</a>&nbsp;&nbsp;</div>",
        u"<div><a href='/cgi/SoftDown.asp?ID=2'>·本地</a><br>"
        u"<a href='/cgi/SoftDown.asp?ID=1'>·镜像</a><br></div>"}},
      {4,
       "2008-01-01|http://singer.example/",
       "[Title]|[MusicLanguage]|[PublishCom]|[MusicSummary]|[PublishDate]|[AuthorIntro]"
       "<ul>[Music]<li>[MusicNo]. [MusicName] [MusicUrlA]</li>[/Music]</ul>",
       {u"文章|作者|来源|摘要|2008-01-01|<a href=http://singer.example/ target=_blank>歌手介绍</a>",
        u"<ul><li>1. 第一首 a.mp3</li><li>2. 第二首 b.mp3</li></ul>"}},
      {5,
       "国语|700MB|90分钟",
       "[Title]|[Player]|[PublishCom]|[MovSummary]|[MovLanguage]|[MovSize]|[MovTime]"
       "<ul>[Mov]<li>[MovName] [MovUrlA]</li>[/Mov]</ul>",
       {u"文章|作者|来源|摘要|国语|700MB|90分钟", u"<ul><li>正片 m.rm</li></ul>"}},
      {6,
       "住宅|东路1号|现房|120平米|三室|8000|9000|2007|2008|售楼处|电话|传真|邮件",
       "[Title]|[Player]|[Contact]|[ShowSummary]|[HouseType]|[HouseAddress]|[HouseSaleLc]|"
       "[HouseArea]|[HouseModel]|[HousePriceLow]|[HousePriceMid]|[HouseBdDate]|[HouseCompDate]|"
       "[HouseSaleAddress]|[HouseSaleTel]|[HouseSaleFax]|[HouseSaleMail]",
       {u"文章|作者|来源|摘要|住宅|东路1号|现房|120平米|三室|8000|9000|2007|2008|售楼处|电话|传真|"
        u"邮件"}},
      {7, "", "[Title]|[ShowContent]", {u"[Title]|<p>正文7</p>"}},
  };
  for (const Case& c : cases) {
    const std::string layout = "/Templets/kind" + std::to_string(c.kind) + ".html";
    writeTemplate(layout, test::pageShell(c.body));
    addArticle(c.kind, "文章", "Author, CopyFrom, Summary, othertext",
               "'作者', '来源', '摘要', '" + std::string(c.otherText) + "'");
    // The WHERE clause keeps earlier cases' articles on their own kind and layout.
    site.sql("UPDATE Article SET InfoType=" + std::to_string(c.kind) + ", LayoutPath='" + layout +
             "' WHERE ArticleID=" + std::to_string(c.kind));
    publishOne(c.kind);
    const std::u16string page = pageOf(c.kind);
    for (std::u16string_view piece : c.expected) {
      EXPECT_NE(page.find(piece), std::u16string::npos)
          << "kind " << c.kind << " missing " << test::u8(piece) << "\nin " << test::u8(page);
    }
  }
  test::expectBalancedPages(site);
}

// Markup in names is written as entities. The author's address becomes a mailto link with its
// space written as %20. A javascript: address gives no link: for CopyFrom only the name 来源 is
// shown, and for the DemoUrl field (the sixth) the text appears bare.
TEST_F(ArticleKinds, NamesAreTextAndOnlyAddressesOfTheWebBecomeLinks) {
  writeTemplate("/Templets/names.html", test::pageShell("[Author]|[Developer]|[User]|[DemoUrl]"));
  addArticle(2, "文章", "Author, CopyFrom, Editor, othertext",
             "'<i>王</i>|a@b.example x', '来源|javascript:x()', '<b>编</b>',"
             " '1|2|3|4|5|javascript:y()|7|8|9'");
  site.sql("UPDATE Article SET InfoType=2, LayoutPath='/Templets/names.html' WHERE ArticleID=2");
  publishOne(2);
  const std::u16string page = pageOf(2);
  EXPECT_NE(page.find(u"<a href=mailto:a@b.example%20x target=_blank>&lt;i&gt;王&lt;/i&gt;</a>|"
                      u"来源|&lt;b&gt;编&lt;/b&gt;|javascript:y()"),
            std::u16string::npos)
      << test::u8(page);
  EXPECT_EQ(page.find(u"href=javascript"), std::u16string::npos);
}

// Kinds 2, 4, 5 and 6 each get a single othertext field. Publishing the class batch reports vaxor9
// from zolcode.zolt_Makeinfo and stops: article 9, which needs no extra fields, is not written,
// and no article is marked Tohtml.
TEST_F(ArticleKinds, AKindWithoutItsExtraFieldsEndsTheBatch) {
  for (int kind : {2, 4, 5, 6}) {
    addArticle(kind, "缺字段", "othertext", "'只有一项'");
    site.sql("UPDATE Article SET InfoType=" + std::to_string(kind) +
             " WHERE ArticleID=" + std::to_string(kind));
  }
  addArticle(9, "后一篇");
  const std::u16string response = makeInfo(u"toclass", u"", u"2");
  EXPECT_TRUE(response.starts_with(u"vaxor9 ")) << test::u8(response);
  EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_Makeinfo"));
  EXPECT_FALSE(site.exists("/news/china/a9.html"));
  EXPECT_EQ(queryNumber("SELECT COUNT(*) FROM Article WHERE Tohtml=1"), 0);
}

// The title's markup, quotes and spaces are written as entities and &nbsp;, and "[" becomes &#91;.
// As a result, the [zolt]foot[/zolt] inside a title is never expanded as a label.
TEST_F(ArticleKinds, StoredMarkupInTitlesStaysText) {
  addArticle(1, "<script>alert(1)</script> \"引\" [zolt]foot[/zolt]", "SubTitle", "'<b>副</b>'");
  const std::u16string response = publishOne(1);
  const std::u16string page = pageOf(1);
  expectContains(
      page,
      u"<h1>&lt;script&gt;alert(1)&lt;/script&gt;&nbsp;&quot;引&quot;&nbsp;&#91;zolt]foot"
      u"&#91;/zolt]</h1><h2>&lt;b&gt;副&lt;/b&gt;</h2>");
  EXPECT_EQ(page.find(u"<script>"), std::u16string::npos);
  EXPECT_EQ(page.find(u"无此简单标签"), std::u16string::npos);
  EXPECT_EQ(response.find(u"<script>"), std::u16string::npos);
  test::expectBalancedPages(site);
}

// 北京市 begins with 北京. The expected page links 北京市 whole, links only the first plain-text 北京 after
// it, and leaves 北京 untouched inside the img alt and the existing link. Article 2 lacks IsLink, so
// its text stays plain.
TEST_F(ArticleKinds, LinkWordsLinkTheirFirstOccurrenceInTheText) {
  site.sql(
      "INSERT INTO LinkWord (LinkWord, WordUrl) VALUES ('北京', '/bj.html'),"
      " ('北京市', '/bjs.html')");
  addArticle(1, "链接", "IsLink", "1");
  site.sql(
      "UPDATE Article SET Content='<p><img alt=\"北京\" src=\"/a.gif\"><a href=\"/x.html\">北京"
      "</a>北京市位于北京。北京很大，北京很美。</p>' WHERE ArticleID=1");
  addArticle(2, "不链接");
  site.sql("UPDATE Article SET Content='北京' WHERE ArticleID=2");
  publishOne(1);
  publishOne(2);
  expectContains(pageOf(1),
                 u"<p><img alt=\"北京\" src=\"/a.gif\"><a href=\"/x.html\">北京</a>"
                 u"<a href=/bjs.html target=_blank>北京市</a>位于"
                 u"<a href=/bj.html target=_blank>北京</a>。北京很大，北京很美。</p>");
  expectContains(pageOf(2), u"<p>北京</p>");
  test::expectBalancedPages(site);
}

// Under the default layout the page stays in the class folder despite filepath 'elsewhere'. After
// the article switches to plain.html, publishing writes /elsewhere/a1.html.
TEST_F(ArticleKinds, TheLocationPathPutsThePageIntoTheClassFolder) {
  addArticle(1, "别处", "", "");
  site.sql("UPDATE Article SET filepath='elsewhere' WHERE ArticleID=1");
  publishOne(1);
  EXPECT_TRUE(site.exists("/news/china/a1.html"));
  EXPECT_FALSE(site.exists("/elsewhere/a1.html"));
  writeTemplate("/Templets/plain.html", test::pageShell("<p>[ShowContent]</p>"));
  site.sql("UPDATE Article SET LayoutPath='/Templets/plain.html' WHERE ArticleID=1");
  publishOne(1);
  EXPECT_TRUE(site.exists("/elsewhere/a1.html"));
}

}  // namespace
}  // namespace vaxor
