// The search index against the articles it follows: what it finds, in which order, and that it
// stays right through every kind of change to the articles, checked against a plain scan.

#include <gtest/gtest.h>

#include <random>

#include "host/db/connection.h"
#include "host/encoding.h"
#include "search/fts_index.h"
#include "search/scan_index.h"
#include "tests/support/site_fixture.h"

namespace vaxor::search {
namespace {

class SearchIndexTest : public ::testing::Test {
 protected:
  SearchIndexTest() : site({.connect = false}) {}

  // An article; `listed` false makes it deleted.
  void article(int id, int classId, const std::string& title, const std::string& time,
               const std::string& content = "", bool listed = true) {
    site.sql("INSERT INTO Article (ArticleID, Classid, Title, Content, Author, Editor, "
             "UpdateTime, Passed, Deleted) VALUES (" +
             std::to_string(id) + "," + std::to_string(classId) + ",'" + title + "','" + content +
             "','张三','李四','" + time + "',1," + (listed ? "0" : "1") + ")");
  }

  SearchHits find(const std::string& keyword, SearchField field = SearchField::Title,
                  std::vector<int64_t> classes = {}, int64_t offset = 0, int64_t limit = 20) {
    return index().find({field, std::move(classes), fromUtf8(keyword)}, offset, limit);
  }

  FtsIndex& index() {
    if (!index_) index_ = std::make_unique<FtsIndex>(site.connection().session());
    return *index_;
  }

  test::SiteFixture site;
  std::unique_ptr<FtsIndex> index_;
};

using Ids = std::vector<int64_t>;

TEST_F(SearchIndexTest, FindsListedArticlesNewestFirstAPageAtATime) {
  article(1, 1, "北京奥运开幕", "2008-08-08 20:00:00");
  article(2, 2, "奥运圣火到北京", "2008-05-04 10:00:00");
  article(3, 1, "上海世博", "2008-09-01 09:00:00");
  article(4, 3, "北京的秋天", "2008-08-08 20:00:00");  // the same second as 1: the larger id first
  article(5, 1, "北京旧闻", "2008-10-01 00:00:00", "", /*listed=*/false);
  site.sql("UPDATE Article SET Passed=0 WHERE ArticleID=2");
  article(6, 2, "北京", "2008-07-01 00:00:00");

  SearchHits all = find("北京");
  EXPECT_EQ(all.total, 3);
  EXPECT_EQ(all.articles, (Ids{4, 1, 6}));
  EXPECT_EQ(find("北京", SearchField::Title, {}, 1, 1).articles, Ids{1});
  EXPECT_EQ(find("北京", SearchField::Title, {}, 3, 20).articles, Ids{});
  EXPECT_EQ(find("北京", SearchField::Title, {1, 2}).articles, (Ids{1, 6}));
  EXPECT_EQ(find("京奥").articles, Ids{1});
  EXPECT_EQ(find("京").total, 3);
  EXPECT_EQ(find("秋").articles, Ids{4});
  EXPECT_EQ(find("北京 开幕").articles, Ids{1});
  EXPECT_EQ(find("北京开幕").total, 0);
  EXPECT_EQ(find("，！").total, 0);
}

TEST_F(SearchIndexTest, SearchesTheChosenFieldAsText) {
  article(1, 1, "标题", "2008-01-01 00:00:00",
          "<p style=\"color:red\">正文&nbsp;iPhone3G</p>[NextPage]<span>第二页</span>");
  article(2, 1, "另一篇", "2008-01-02 00:00:00", "<p>无关</p>");
  site.sql("UPDATE Article SET Author='王小明', Editor='编辑部' WHERE ArticleID=2");

  EXPECT_EQ(find("正文", SearchField::Content).articles, Ids{1});
  EXPECT_EQ(find("IPHONE", SearchField::Content).articles, Ids{1});
  EXPECT_EQ(find("ipho", SearchField::Content).articles, Ids{1});
  EXPECT_EQ(find("第二页", SearchField::Content).articles, Ids{1});
  // Markup and page marks are not text.
  EXPECT_EQ(find("span", SearchField::Content).total, 0);
  EXPECT_EQ(find("color", SearchField::Content).total, 0);
  EXPECT_EQ(find("NextPage", SearchField::Content).total, 0);
  EXPECT_EQ(find("正文", SearchField::Title).total, 0);
  EXPECT_EQ(find("小明", SearchField::Author).articles, Ids{2});
  EXPECT_EQ(find("张三", SearchField::Author).articles, Ids{1});
  EXPECT_EQ(find("编辑", SearchField::Editor).articles, Ids{2});
}

TEST_F(SearchIndexTest, KeywordsNeverBecomeQuerySyntax) {
  article(1, 1, "AND OR NOT NEAR", "2008-01-01 00:00:00");
  article(2, 1, "普通标题", "2008-01-02 00:00:00");
  article(3, 1, "Content标题", "2008-01-03 00:00:00");
  for (const char* keyword : {"\"", "*", "OR", "{Content}:标题", "c1", "NEAR(a b)", "^标题",
                              "' or 1=1 --", "标题\" OR \"普通"}) {
    EXPECT_NO_THROW(find(keyword)) << keyword;
  }
  EXPECT_EQ(find("OR").articles, Ids{1});
  // The class column is not searched by a keyword that looks like a class key.
  EXPECT_EQ(find("c1").total, 0);
  // Braces and colons are separators, not a column filter.
  EXPECT_EQ(find("{Content}:标题").articles, Ids{3});
}

// Random changes of every kind, each followed by the same searches on the index and on a scan
// of the table: the index must answer exactly as the scan.
TEST_F(SearchIndexTest, FollowsEveryChangeToTheArticles) {
  const char* words[] = {"北京", "上海", "奥运", "地铁", "新闻"};
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto title = [&] {
    return std::string(words[pick(5)]) + words[pick(5)] + (pick(2) ? "进展" : "");
  };
  auto time = [&] { return "2008-0" + std::to_string(1 + pick(9)) + "-1" + std::to_string(pick(9)) + " 10:00:00"; };
  for (int id = 1; id <= 30; ++id) article(id, 1 + pick(3), title(), time(), "<p>" + title() + "</p>");
  find("北京");  // builds the index

  ScanIndex scan(site.connection());
  for (int step = 0; step < 60; ++step) {
    const std::string id = std::to_string(1 + pick(40));
    switch (pick(7)) {
      case 0: site.sql("UPDATE Article SET Title='" + title() + "' WHERE ArticleID=" + id); break;
      case 1: site.sql("UPDATE Article SET Content='" + title() + "' WHERE ArticleID=" + id); break;
      case 2: site.sql("UPDATE Article SET Deleted=1-Deleted WHERE ArticleID=" + id); break;
      case 3: site.sql("UPDATE Article SET UpdateTime='" + time() + "' WHERE ArticleID=" + id); break;
      case 4: site.sql("UPDATE Article SET Classid=" + std::to_string(1 + pick(3)) + " WHERE ArticleID=" + id); break;
      case 5: site.sql("DELETE FROM Article WHERE ArticleID=" + id); break;
      case 6:
        site.sql("INSERT OR IGNORE INTO Article (ArticleID, Classid, Title, Content, UpdateTime, "
                 "Passed, Deleted) VALUES (" + id + ",2,'" + title() + "','','" + time() + "',1,0)");
        break;
    }
    if (step % 7 == 3) site.sql("UPDATE Article SET ArticleID=100+ArticleID WHERE ArticleID=" + id);
    // Several changes may wait for one refresh.
    if (step % 3 != 2) continue;
    for (const char* word : words) {
      for (SearchField field : {SearchField::Title, SearchField::Content}) {
        for (const std::vector<int64_t>& classes : {std::vector<int64_t>{}, {2, 3}}) {
          const SearchQuery query{field, classes, fromUtf8(word)};
          SearchHits expected = scan.find(query, 0, 100);
          SearchHits got = index().find(query, 0, 100);
          ASSERT_EQ(got.total, expected.total) << "step " << step << " " << word;
          ASSERT_EQ(got.articles, expected.articles) << "step " << step << " " << word;
        }
      }
    }
  }
}

TEST_F(SearchIndexTest, IsBuiltAgainWhenItsTriggersOrTokensAreGone) {
  article(1, 1, "北京奥运", "2008-01-01 00:00:00");
  EXPECT_EQ(find("奥运").total, 1);
  // A program that rebuilt the table lost the triggers: changes it makes are not noted.
  site.sql("DROP TRIGGER SearchOnInsert");
  article(2, 1, "奥运火炬", "2008-01-02 00:00:00");
  EXPECT_EQ(find("奥运").articles, (Ids{2, 1}));
  // An index made by another version of the tokens is made again.
  site.sql("UPDATE SearchState SET Value='0'; INSERT INTO Article (ArticleID, Classid, Title, "
           "UpdateTime, Passed, Deleted) VALUES (3, 1, '奥运场馆', '2008-01-03 00:00:00', 1, 0);"
           "DELETE FROM SearchChange");
  EXPECT_EQ(find("奥运").articles, (Ids{3, 2, 1}));
}

}  // namespace
}  // namespace vaxor::search
