/*
 * Runs the same article link tests against both database dialects, on a fixture filled with
 * articles that are deleted, unapproved or published. The neighbour helper calls the previous and
 * next methods by name. The relation helper calls Zolt_Relation and reads the list back from the
 * first argument, so a refused call shows the key unchanged. The checks cover skipped rows, title
 * cuts, keyword matching in both list forms, row counts, and ids that are not numbers, which are
 * reported in the response.
 */
#include <gtest/gtest.h>

#include "tests/fragments/small_site.h"

namespace vaxor {
namespace {

using test::SiteFixture;
using test::SiteOptions;

// Class 2 holds articles 10 to 14 (11 deleted, 13 not approved); 20 to 26 carry keywords in
// both list forms across classes.
class ArticleLinksTest : public ::testing::TestWithParam<bool> {
 protected:
  // LayoutPath decides the link suffix: art.shtml gives .shtml, an empty path or one ending in a
  // dot gives .html, and "art" gives .art. The doubled quotes store a title that holds quotes.
  ArticleLinksTest() : site(SiteOptions{.serverDialect = GetParam()}) {
    site.sql(
        "INSERT INTO Article (ArticleID, Classid, Title, Passed, Deleted, filepath, filename,"
        " LayoutPath, KeyVAX) VALUES"
        " (10,2,'第一篇',1,0,'news/china','a10','/Templets/art.shtml',',奥运,北京,'),"
        " (11,2,'已删除',1,1,'news/china','a11','/Templets/art.htm',',奥运,'),"
        " (12,2,'中间的一篇文章标题很长很长',1,0,'news/china','a12','','|奥运|'),"
        " (13,2,'未审核',0,0,'news/china','a13','/Templets/art.htm',',奥运,'),"
        " (14,2,'最后 一篇',1,0,'news/china','2008/a14','/Templets/art.htm',NULL),"
        " (20,3,'足球赛',1,0,'news/world','a20','/Templets/art.',',足球,'),"
        " (21,3,'篮球''赛''',1,0,'news/world','a21','art',',体育,篮球,'),"
        " (22,3,'百分之百',1,0,'news/world','a22','/x.htm',',100%,'),"
        " (23,3,'奥运三',1,0,'w','a23','/x.htm','|体育|奥运|'),"
        " (24,3,'奥运四',1,0,'w','a24','/x.htm',',奥运,'),"
        " (25,3,'奥运五',1,0,'w','a25','/x.htm',',奥运,'),"
        " (26,3,'奥运六',1,0,'w','a26','/x.htm',',奥运会,')");
  }
  std::u16string neighbour(std::u16string_view method, Variant titleLen, Variant id,
                           Variant classid = Variant(2)) {
    return rt::text(site.call(method, {std::move(titleLen), std::move(id), std::move(classid)}));
  }
  std::u16string relation(std::u16string_view key, Variant count = Variant(10),
                          Variant titleLen = Variant(100), Variant id = Variant(10)) {
    std::vector<Variant> args{Variant(key), std::move(count), std::move(titleLen), std::move(id)};
    site.call(u"Zolt_Relation", args);
    return rt::text(args[0]);
  }
  SiteFixture site;
};

// From 12, the previous article skips deleted 11 and the next skips unapproved 13. Article 14's
// link keeps its 2008 subfolder, and the space in its title becomes &nbsp;.
TEST_P(ArticleLinksTest, NeighboursAreThePublishedArticlesNextById) {
  EXPECT_EQ(neighbour(u"Zolt_ShowPrevArticle", Variant(100), Variant(12)),
            u"<a href='/news/china/a10.shtml'>第一篇</a>");
  EXPECT_EQ(neighbour(u"Zolt_ShowNextArticle", Variant(100), Variant(12)),
            u"<a href='/news/china/2008/a14.htm'>最后&nbsp;一篇</a>");
  EXPECT_EQ(neighbour(u"Zolt_ShowNextArticle", Variant(100), Variant(10)),
            u"<a href='/news/china/a12.html'>中间的一篇文章标题很长很长</a>");
  EXPECT_EQ(neighbour(u"Zolt_ShowPrevArticle", Variant(100), Variant(10)), u"没有");
  EXPECT_EQ(neighbour(u"Zolt_ShowNextArticle", Variant(100), Variant(14)), u"没有");
  // A width out of range is 50; within range the title is cut without a suffix.
  EXPECT_EQ(neighbour(u"Zolt_ShowPrevArticle", Variant(6), Variant(14)),
            u"<a href='/news/china/a12.html'>中间的</a>");
  EXPECT_EQ(neighbour(u"Zolt_ShowPrevArticle", Variant(300), Variant(14)),
            u"<a href='/news/china/a12.html'>中间的一篇文章标题很长很长</a>");
  EXPECT_EQ(site.takeResponse(), u"");
}

// A bad id or a bad class returns an empty string. In both cases the response ends with a report
// naming the routine.
TEST_P(ArticleLinksTest, NeighbourIdsThatAreNotNumbersAreReported) {
  EXPECT_EQ(neighbour(u"Zolt_ShowPrevArticle", Variant(100), Variant(u"12 or 1=1")), u"");
  EXPECT_TRUE(site.takeResponse().ends_with(test::reportedAs(u"zolcode.zolt_showprevarticle")));
  EXPECT_EQ(neighbour(u"Zolt_ShowNextArticle", Variant(100), Variant(12), Variant(u"2)--")), u"");
  EXPECT_TRUE(site.takeResponse().ends_with(test::reportedAs(u"zolcode.zolt_showNextArticle")));
}

// Results are ordered by descending id. The list excludes article 10 itself, deleted 11,
// unapproved 13, and 26, whose keyword only contains the searched one. A width of 10 cuts the
// shown text to five characters while the title attribute stays whole. The quotes in article 21's
// title are escaped in the attribute but not in the text.
TEST_P(ArticleLinksTest, RelatedArticlesShareAKeywordInEitherListForm) {
  const std::u16string a12 =
      u"·<a href='/news/china/a12.html' title='信息标题：中间的一篇文章标题很长很长'>"
      u"中间的一篇</a><br>";
  const std::u16string a23 = u"·<a href='/w/a23.htm' title='信息标题：奥运三'>奥运三</a><br>";
  const std::u16string a24 = u"·<a href='/w/a24.htm' title='信息标题：奥运四'>奥运四</a><br>";
  const std::u16string a25 = u"·<a href='/w/a25.htm' title='信息标题：奥运五'>奥运五</a><br>";
  EXPECT_EQ(relation(u",奥运,", Variant(10), Variant(10)), a25 + a24 + a23 + a12);
  EXPECT_EQ(relation(u"|奥运|", Variant(10), Variant(10)), a25 + a24 + a23 + a12);
  EXPECT_EQ(relation(u",奥运,", Variant(2), Variant(10)), a25 + a24);
  EXPECT_EQ(relation(u",足球,篮球,"),
            u"·<a href='/news/world/a21.art' title='信息标题：篮球&#39;赛&#39;'>篮球'赛'</a><br>"
            u"·<a href='/news/world/a20.html' title='信息标题：足球赛'>足球赛</a><br>");
  EXPECT_EQ(relation(u"|体育|篮球|", Variant(10), Variant(100), Variant(21)), a23);
  EXPECT_EQ(site.takeResponse(), u"");
}

// Seven other rows match, yet counts of 0, 200 and -1 each give five rows, and none of them is
// article 25 itself.
TEST_P(ArticleLinksTest, RelationRowLimitsAndTheArticleItself) {
  site.sql(
      "INSERT INTO Article (Classid, Title, Passed, Deleted, filepath, filename, KeyVAX)"
      " VALUES (3,'七',1,0,'w','a','|奥运|'), (3,'八',1,0,'w','b',',奥运,'),"
      " (3,'九',1,0,'w','c',',奥运,')");
  for (int count : {0, 200, -1}) {
    std::u16string list = relation(u",奥运,", Variant(count), Variant(100), Variant(25));
    EXPECT_EQ(list.find(u"a25.htm"), std::u16string::npos);
    std::size_t rows = 0;
    for (std::size_t at = list.find(u"<br>"); at != std::u16string::npos;
         at = list.find(u"<br>", at + 1)) {
      ++rows;
    }
    EXPECT_EQ(rows, 5u) << count;
  }
}

// The percent and underscore keys find nothing, so they are matched as plain text. The apostrophe
// key returns empty without a report.
TEST_P(ArticleLinksTest, KeywordsAreMatchedLiterally) {
  EXPECT_EQ(relation(u",%,"), u"");
  EXPECT_EQ(relation(u",_,"), u"");
  EXPECT_EQ(relation(u",100%,"),
            u"·<a href='/news/world/a22.htm' title='信息标题：百分之百'>百分之百</a><br>");
  EXPECT_EQ(relation(u",o'neil,"), u"");
  EXPECT_EQ(site.takeResponse(), u"");
}

// A key of two commas returns empty silently. A one-character key and a bad id each return the key
// unchanged, each with a report, giving two events.
TEST_P(ArticleLinksTest, ShortKeysAndBadIds) {
  EXPECT_EQ(relation(u",,"), u"");
  EXPECT_EQ(relation(u"x"), u"x");
  EXPECT_TRUE(site.takeResponse().ends_with(test::reportedAs(u"zolcode.zolt_relation")));
  EXPECT_EQ(relation(u",奥运,", Variant(5), Variant(50), Variant(u"10 or 1=1")), u",奥运,");
  EXPECT_TRUE(site.takeResponse().ends_with(test::reportedAs(u"zolcode.zolt_relation")));
  EXPECT_EQ(site.page().events().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, ArticleLinksTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Server" : "FileDatabase"; });

}  // namespace
}  // namespace vaxor
