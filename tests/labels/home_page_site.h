/*
 * Builds a whole home page for tests from four functions that share no state. homePageLabels pairs
 * each label name with its type, markup and options, and uses homeListOptions to lay out each
 * list's option string. homePageTemplate places every one of those labels between numbered filler
 * paragraphs, either by a [zolt]name[/zolt] reference in the page or by one inside another label.
 * homePageRows returns SQL that fills the class, product, price and article tables those labels
 * read. The page is padded until its GB2312 bytes reach 40 KB.
 */
#pragma once
// A home page as a real site has it: a template of about 40 KB in code page 936 with fifteen
// labels (static ones, nested ones, two class blocks, five article lists and a product list),
// the site map and the site placeholders, over a class tree, articles and products. Used by the
// expander's reference test and by its benchmark.

#include <string>
#include <utility>
#include <vector>

#include "host/encoding.h"
#include "tests/labels/label_files.h"

namespace vaxor::test {

// Options 0 to 18 of a list label.
inline std::u16string homeListOptions(std::u16string_view classId, std::u16string_view includeChild,
                                      std::u16string_view limit, std::u16string_view columns,
                                      std::u16string_view titleWidth, std::u16string_view hot,
                                      std::u16string_view elite, std::u16string_view orderField,
                                      std::u16string_view orderType,
                                      std::u16string_view image = u"0,0") {
  // Fixed values fill the positions between the arguments, and image supplies two fields. For
  // example, headline's call (classId 1, includeChild 1, limit 1, columns 1, titleWidth 40, hot 0,
  // elite 0, empty orderField and orderType) yields "1,1,0,1,0,0,1,1,40,60,...,0,0,99,,,,0,0".
  return std::u16string(classId) + u"," + std::u16string(includeChild) + u",0," +
         std::u16string(limit) + u",0,0," + std::u16string(columns) + u",1," +
         std::u16string(titleWidth) + u",60,...," + std::u16string(hot) + u"," +
         std::u16string(elite) + u",99," + std::u16string(orderField) + u"," +
         std::u16string(orderType) + u",," + std::u16string(image);
}

inline std::vector<std::pair<std::string, LabelContent>> homePageLabels() {
  return {
      {"header",
       {.css = u"<div class='header'><a href='[SiteUrl]'><img src='[SitePath]images/logo.gif' "
               u"alt='[SiteName]'></a><div class='nav'>[zolt]nav[/zolt]</div></div>"}},
      {"nav",
       {.type = u"2",
        .css = u"[vaxorc]<a href='[ShowClassLink]'>[ShowClassName]</a> | [/vaxorc]",
        .attr = u"0,0,,1,,0,0"}},
      {"search",
       {.css = u"<form action='[CgiPath]search.asp' method='get'><input name='keyword' "
               u"size='20'><input type='submit' value='搜索'></form>"}},
      {"headline",
       {.type = u"1",
        .css = u"[vaxor]<h2>[ShowTitle,target=_blank]</h2><p>[ShowSummary,0] <a "
               u"href='[ShowInfoLink]'>详细</a></p>[/vaxor]",
        .attr = homeListOptions(u"1", u"1", u"1", u"1", u"40", u"0", u"0", u"", u"")}},
      {"latest",
       {.type = u"1",
        .css = u"<div class='box'><h3>最新信息</h3><ul>[vaxor]<li>[ShowUpdateTime,m-d] "
               u"[ShowTitle,0][ShowHot,<img src=hot.gif>]</li>[/vaxor]</ul></div>",
        .attr = homeListOptions(u"0", u"0", u"12", u"1", u"30", u"0", u"0", u"", u"")}},
      {"news2",
       {.type = u"1",
        .css = u"<div class='box'><h3><a href='[ClassMoreLink]'>[ClassName]</a> "
               u"([RootClassName])</h3><ul>[vaxor]<li>[ShowClassName,0] [ShowTitle,0] "
               u"[[ShowAuthor]]</li>[/vaxor]</ul></div>",
        .attr = homeListOptions(u"5", u"0", u"8", u"1", u"28", u"0", u"0", u"", u"")}},
      {"ad", {.css = u"[vaxoru]<div class='ad'><a href='/ad/'>广告位招租</a></div>[/vaxoru]"}},
      {"subnav",
       {.type = u"2",
        .css = u"[vaxorc]<li>[ShowClassArr]. <a href='[ShowClassLink]'>[ShowClassName]</a> "
               u"([ShowClassArticleSum]) [ShowClassImg]</li>[/vaxorc]",
        .attr = u"1,0,,2,,80,60"}},
      {"hot",
       {.type = u"1",
        .css = u"<div class='box'><h3>热点</h3>[vaxor]<p>[ShowInfoArr]. [ShowTitle,0] "
               u"([ShowHits])</p>[/vaxor]</div>",
        .attr = homeListOptions(u"0", u"0", u"8", u"1", u"24", u"1", u"0", u"Hits", u"desc")}},
      {"pictures",
       {.type = u"1",
        .css = u"[vaxor][ShowImg,target=_blank]<br>[ShowTitle,0][/vaxor]",
        .attr = homeListOptions(u"0", u"0", u"8", u"4", u"16", u"0", u"0", u"", u"", u"120,90")}},
      {"products",
       {.type = u"11",
        .css = u"[vaxorec]<div>[ShowProductName,target=_blank] ￥[ShowProductPrice] "
               u"[ShowProductUserPrice]</div>[/vaxorec]",
        .attr = homeListOptions(u"0", u"0", u"4", u"2", u"20", u"0", u"0", u"", u"")}},
      {"banner", {.css = u"<div class='banner'><img src='[SitePath]images/banner.jpg'></div>"}},
      {"friend",
       {.css = u"<div class='links'><a href='http://www.example.org/'>友情链接</a></div>"}},
      {"footer",
       {.css = u"<div class='footer'>[zolt]copyright[/zolt] | <a href='[SiteUrl]'>首页</a></div>"}},
      {"copyright", {.css = u"版权所有 &copy; 2008 [SiteName]"}},
  };
}

// A paragraph of filler that a real page has between its labels.
inline std::u16string homePageFiller(int n) {
  // The number appears twice, once in the text and once in the link, so every paragraph differs
  // from the others.
  const std::u16string number = fromUtf8(std::to_string(n));
  return u"<div class='para'><p>本站消息 " + number +
         u"：新华社北京电，记者从有关部门获悉，今年以来各地区各部门认真贯彻落实各项政策措施，"
         u"经济社会发展保持良好势头。<a href='/news/" +
         number +
         u".html' target='_blank'>查看详细内容</a></p>\r\n<p class='note'>"
         u"栏目导航 | 网站地图 | 联系我们 | 关于本站</p></div>\r\n";
}

inline std::u16string homePageTemplate() {
  std::u16string page =
      u"<html><head><title>[SiteName]</title><meta http-equiv='Content-Type' "
      u"content='text/html; charset=gb2312'></head>\r\n<body>\r\n[zolt]header[/zolt]\r\n"
      u"[zolt]search[/zolt]\r\n<div id='main'><div class='left'>[zolt]headline[/zolt]\r\n";
  // Each slot is preceded by seven filler paragraphs. "ad" is placed twice, so one label is
  // expanded at two points of the page.
  const std::u16string slots[] = {
      u"[zolt]latest[/zolt]",
      u"[zolt]news2[/zolt]",
      u"[zolt]ad[/zolt]",
      u"</div><div class='right'>[zolt]subnav[/zolt]",
      u"[zolt]hot[/zolt]",
      u"[zolt]ad[/zolt]",
      u"</div><div class='wide'>[zolt]pictures[/zolt]",
      u"[zolt]products[/zolt]",
      u"[zolt]banner[/zolt]",
      u"[zolt]friend[/zolt]</div>",
  };
  // One counter runs through both the slot loop and the padding loop, so paragraphs never repeat a
  // number. The ten slots use 1 to 70, and padding starts at 71.
  int paragraph = 0;
  for (const std::u16string& slot : slots) {
    for (int i = 0; i < 7; ++i) page += homePageFiller(++paragraph);
    page += slot + u"\r\n";
  }
  page += u"[zolt]footer[/zolt]\r\n<div class='sitemap'>[ShowSiteMap]</div>\r\n";
  while (encodeText(page, "gb2312").size() < 40 * 1024) page += homePageFiller(++paragraph);
  return page + u"</body></html>";
}

// The class tree, products and prices, and `articles` articles spread over the classes.
inline std::string homePageRows(int articles) {
  // In the class rows, NextID names the next sibling or 0 for the last, and Child counts children.
  // For example, class 4 has ParentPath '0,1', Depth 1 and three children, 10 to 12. The 24
  // products alternate between classes 14 (odd i) and 13 and cost 100 + i. Even products also get
  // an EC_Price of 90 + i at UserLevel 999. The article count is spliced into the recursive limit,
  // giving IDs 1 to articles; the base row means at least 1. Article i goes to class 4 + i % 11,
  // so article 7 lands in class 11 with filepath 'news/11'.
  return R"SQL(
INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, OrderID, NextID,
  Child, LinkUrl, filepath, LayoutPath, ClassPicUrl, Readme, IsElite) VALUES
 (1, '新闻中心', 0, '0', 0, 1, 1, 2, 6, '', 'news', '/Templets/class.html', 'images/c1.gif', '新闻', 1),
 (4, '国内新闻', 1, '0,1', 1, 1, 2, 5, 3, '', 'news/china', '/Templets/class.html', 'images/c4.jpg', '', 0),
 (10, '北京', 4, '0,1,4', 2, 1, 3, 11, 0, '', 'news/china/bj', '/Templets/class.html', '', '', 0),
 (11, '上海', 4, '0,1,4', 2, 1, 4, 12, 0, '', 'news/china/sh', '/Templets/class.html', '', '', 0),
 (12, '广州', 4, '0,1,4', 2, 1, 5, 0, 0, '', 'news/china/gz', '/Templets/class.html', '', '', 0),
 (5, '国际新闻', 1, '0,1', 1, 1, 6, 6, 0, '', 'news/world', '/Templets/class.html', 'images/c5.swf', '', 0),
 (6, '财经', 1, '0,1', 1, 1, 7, 7, 0, '', 'news/money', '/Templets/class.htm', NULL, '', 1),
 (7, '体育', 1, '0,1', 1, 1, 8, 8, 0, '', 'news/sport', '/Templets/class.html', '', '', 0),
 (8, '娱乐', 1, '0,1', 1, 1, 9, 9, 0, '', 'news/fun', NULL, '', '', 0),
 (9, '科技', 1, '0,1', 1, 1, 10, 0, 0, 'http://tech.example.com/', 'news/tech', '/Templets/class.html', '', '', 0),
 (2, '产品展示', 0, '0', 0, 2, 1, 3, 2, '', 'shop', '/Templets/class.html', '', '', 0),
 (13, '电脑', 2, '0,2', 1, 2, 2, 14, 0, '', 'shop/pc', '/Templets/class.html', '', '', 0),
 (14, '手机', 2, '0,2', 1, 2, 3, 0, 0, '', 'shop/phone', '/Templets/class.html', '', '', 0),
 (3, '关于我们', 0, '0', 0, 3, 1, 0, 0, '', 'about', '/Templets/class.html', '', '', 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24)
INSERT INTO ec_product (ProductID, ProductName, ProductSummary, ProductDetail, ProductImgUrl,
  ProductClassID, ProductCurrentPrice, TitleFontColor, TitleFontType, Hits, Elite, Passed, OnTop,
  UpdateTime, Author, filepath, filename, LayoutPath)
SELECT i, '产品 ' || i, '简介 ' || i, '<p>产品详细介绍 ' || i || '</p>',
  CASE WHEN i % 3 = 0 THEN 'UploadFiles/p' || i || '.jpg' ELSE '' END, 13 + i % 2, 100 + i,
  CASE WHEN i % 4 = 0 THEN 'red' ELSE '' END, i % 3, i * 9, i % 5 = 0, i % 11 <> 0, 0,
  datetime('2008-05-01 08:00:00', '-' || i || ' days'), '管理员', 'shop/' || i, 'p' || i,
  '/Templets/product.html' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24)
INSERT INTO EC_Price (productid, UserLevel, Price) SELECT i, 999, 90 + i FROM n WHERE i % 2 = 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < )SQL" +
         std::to_string(articles) + R"SQL()
INSERT INTO Article (ArticleID, Classid, Title, Summary, Content, Author, UpdateTime, Hits, OnTop,
  Elite, Passed, Deleted, TitleFontColor, TitleFontType, DefaultPicUrl, filepath, filename,
  LayoutPath, InfoLevel)
SELECT i, 4 + i % 11, '新闻标题：各地区经济社会发展保持良好势头 第' || i || '条',
  '摘要：记者从有关部门获悉 ' || i, '<p>正文 ' || i || '</p>', '作者' || (i % 7),
  datetime('2008-05-03 07:00:00', '-' || (i % 5000) || ' hours'), (i * 37) % 500, i % 997 = 0,
  i % 10 = 0, i % 50 <> 0, i % 97 = 0, CASE WHEN i % 6 = 0 THEN '#cc0000' ELSE '' END, i % 4,
  CASE WHEN i % 5 = 0 THEN 'UploadFiles/a' || i || '.jpg' ELSE '' END,
  'news/' || (4 + i % 11), 'a' || i, '/Templets/article.html', '0' FROM n;
)SQL";
}

}  // namespace vaxor::test
