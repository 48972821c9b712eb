// Harvested articles stored as site articles, in both SQL dialects: the columns of a new row,
// later pages appended, automatic keywords, and nothing kept of a store that fails.

#include <gtest/gtest.h>

#include "collector/article_store.h"
#include "component/parts.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using collector::HarvestedArticle;
using collector::ProjectArticleSettings;
using test::u8;

// Both dialects get the same fixed clock, so UpdateTime reads back as 2008-3-5 10:20:30 and the
// expected filename can be computed from the same now().
test::SiteOptions storeSite(bool serverDialect) {
  test::SiteOptions options;
  options.serverDialect = serverDialect;
  options.now = "2008-03-05 10:20:30";
  return options;
}

// Classid 3 matches the ArticleClass row that the fixture inserts, and the keyword text is passed
// straight into KeyVAX so each test can pick literal keywords or the AutoKey form.
ProjectArticleSettings project(std::u16string_view keywords) {
  ProjectArticleSettings p;
  p.Classid = Variant(3);
  p.LayoutID = Variant(2);
  p.LayoutPath = Variant(u"/Templets/article.html");
  p.ClassPath = Variant(u"news/");
  p.PaginationType = Variant(1);
  p.MaxCharPerPage = Variant(3000);
  p.CinfoCheck = Variant(true);
  p.KeyVAX = Variant(keywords);
  p.IsLink = Variant(false);
  return p;
}

// The fields carry quotes, angle brackets and apostrophes so escaping shows up per column: Title
// and ComeURL come back as HTML entities, while the extra fields e'0 to e'7 reach add1 to add8
// unchanged.
HarvestedArticle article(std::u16string_view body, std::u16string_view files) {
  HarvestedArticle a;
  a.title = u"It's \"新\" <b>";
  a.author = u"记者";
  a.source = u"新华社|http://x.com/";
  a.body = body;
  for (std::size_t i = 0; i < a.extra.size(); ++i) a.extra[i] = u"e'" + rt::CStr(Variant(int32_t(i)));
  a.listPicture = u"UploadFiles//sgis/2008/03/1.gif";
  a.files = files;
  a.publishDate = Variant(u"2008-3-1");
  a.address = u"http://x.com/a.html?id=1&b='2'";
  return a;
}

// The bool parameter selects the server SQL dialect, so every test runs once per dialect.
class ArticleStoreTest : public ::testing::TestWithParam<bool> {
 protected:
  // ToHtml starts at 1 so a stored article visibly resets it to 0, and the padded Admin name shows
  // that Editor is trimmed.
  ArticleStoreTest() : site(storeSite(GetParam())) {
    site.sql("INSERT INTO ArticleClass (ClassID, ClassName, ToHtml) VALUES (3, '新闻', 1)");
    site.page().session().set(u"Admin", Variant(u" admin "));
  }
  collector::ArticleStore& store() { return site.component().parts().articleStore; }
  // prepare must run first, because its result is the third argument of storeFirstPage.
  Variant storeFirst(const HarvestedArticle& a, const ProjectArticleSettings& p) {
    return store().storeFirstPage(a, p, store().prepare(a, p));
  }
  std::shared_ptr<db::Recordset> row(const Variant& id) {
    return site.connection().execute(u"SELECT * FROM Article WHERE ArticleID=" + rt::CStr(id));
  }
  std::string field(const Variant& id, std::u16string_view name) {
    return u8(rt::text(row(id)->field(name)));
  }

  test::SiteFixture site;
};

TEST_P(ArticleStoreTest, ANewArticleRow) {
  const Variant id = storeFirst(article(u"正文'一", u"a.jpg|b.jpg"), project(u"k1"));
  ASSERT_EQ(rt::CLng(id), 1);
  auto r = row(id);
  ASSERT_FALSE(r->eof());
  auto text = [&](std::u16string_view name) { return u8(rt::text(r->field(name))); };
  auto number = [&](std::u16string_view name) { return rt::CLng(r->field(name)); };
  EXPECT_EQ(number(u"InfoType"), 1);
  EXPECT_EQ(number(u"Classid"), 3);
  EXPECT_EQ(number(u"SpecialID"), 0);
  EXPECT_EQ(text(u"Title"), "It&#39;s &quot;新&quot; &lt;b&gt;");
  EXPECT_EQ(text(u"TitleFontColor"), "");
  EXPECT_EQ(text(u"Content"), "正文&#39;一");
  EXPECT_EQ(text(u"KeyVAX"), "k1");
  EXPECT_EQ(text(u"filepath"), "news/");
  EXPECT_EQ(text(u"Author"), "记者");
  EXPECT_EQ(text(u"CopyFrom"), "新华社|http://x.com/");
  EXPECT_EQ(number(u"PaginationType"), 1);
  EXPECT_EQ(number(u"MaxCharPerPage"), 3000);
  // The filename must equal what the publishing file-name maker gives for the site's current time
  // and class 3.
  EXPECT_EQ(text(u"filename"), u8(site.component().parts().publishing.fileNames.makeFileName(
                                   site.component().frame().now(), Variant(3))));
  EXPECT_EQ(number(u"IncludePic"), 1);
  EXPECT_EQ(u8(rt::formatDate(rt::CDate(r->field(u"UpdateTime")))), "2008-3-5 10:20:30");
  EXPECT_EQ(text(u"DefaultPicUrl"), "UploadFiles//sgis/2008/03/1.gif");
  EXPECT_EQ(text(u"InfoPicUrl"), "");
  EXPECT_EQ(text(u"UploadFiles"), "a.jpg|b.jpg");
  EXPECT_EQ(text(u"Editor"), "admin");
  EXPECT_TRUE(rt::CBool(r->field(u"Passed")));
  EXPECT_FALSE(rt::CBool(r->field(u"IsLink")));
  // Streaming the column name makes a failing loop iteration report which field was not zero.
  for (auto zero : {u"OnTop", u"Hits", u"Hot", u"Elite", u"Stars", u"Deleted"}) {
    EXPECT_EQ(number(zero), 0) << u8(std::u16string_view(zero));
  }
  EXPECT_EQ(text(u"InfoLevel"), "0");
  EXPECT_EQ(text(u"Summary"), "");
  EXPECT_EQ(text(u"SubTitle"), "");
  EXPECT_EQ(number(u"LayoutID"), 2);
  EXPECT_EQ(u8(rt::formatDate(rt::CDate(r->field(u"PublishDate")))), "2008-3-1");
  EXPECT_EQ(text(u"ComeURL"), "http://x.com/a.html?id=1&b=&#39;2&#39;");
  EXPECT_EQ(text(u"add1"), "e'0");
  EXPECT_EQ(text(u"add8"), "e'7");
  EXPECT_EQ(text(u"LayoutPath"), "/Templets/article.html");
  auto cls = site.connection().execute(u"SELECT ToHtml FROM ArticleClass WHERE ClassID=3");
  EXPECT_EQ(rt::CLng(cls->field(u"ToHtml")), 0);
}

// The first page has no files, so IncludePic starts at 0 and turns to 1 once appended pages bring
// files. UploadFiles then holds only the appended lists, joined by |.
TEST_P(ArticleStoreTest, LaterPagesAreAppendedInOrder) {
  const ProjectArticleSettings p = project(u"");
  const Variant id = storeFirst(article(u"第一页", u""), p);
  EXPECT_EQ(field(id, u"IncludePic"), "0");
  EXPECT_TRUE(store().appendPage(id, article(u"第'二页", u"2a.gif|2b.gif"), p));
  // The id is passed as text here, showing that appendPage accepts either form of the same id.
  EXPECT_TRUE(store().appendPage(Variant(rt::CStr(id)), article(u"第三页", u"3.gif"), p));
  EXPECT_EQ(field(id, u"Content"), "第一页[NextPage]第&#39;二页[NextPage]第三页");
  EXPECT_EQ(field(id, u"PaginationType"), "2");
  EXPECT_EQ(field(id, u"UploadFiles"), "2a.gif|2b.gif|3.gif");
  EXPECT_EQ(field(id, u"IncludePic"), "1");
  // An unknown id returns false, and no row is created for it.
  EXPECT_FALSE(store().appendPage(Variant(99), article(u"x", u"y"), p));
  EXPECT_TRUE(row(Variant(99))->eof());
}

// 足球 is found in the body and 记者 in the author, and they are stored in that order between bars. A
// publish date that does not parse is stored as NULL.
TEST_P(ArticleStoreTest, KeywordsAndDatesFromTheProject) {
  site.sql("INSERT INTO KeyWord (KeyWord) VALUES ('足球'), ('记者')");
  HarvestedArticle a = article(u"足球消息", u"");
  a.publishDate = Variant(u"not a date");
  const Variant id = storeFirst(a, project(u"AutoKey"));
  EXPECT_EQ(field(id, u"KeyVAX"), "|足球|记者|");  // title, author and body are searched
  EXPECT_TRUE(row(id)->field(u"PublishDate").isNull());
  HarvestedArticle plain = article(u"x", u"");
  plain.title = u"";
  EXPECT_EQ(field(storeFirst(plain, project(u"autokey")), u"KeyVAX"), "autokey");
  // With the flag set, a body alone is enough and a title alone is not. With it clear, a title
  // alone passes and an empty title and body fails.
  EXPECT_TRUE(collector::ArticleStore::worthStoring(plain, true));
  plain.body = u"";
  EXPECT_FALSE(collector::ArticleStore::worthStoring(plain, false));
  plain.title = u"t";
  EXPECT_TRUE(collector::ArticleStore::worthStoring(plain, false));
  EXPECT_FALSE(collector::ArticleStore::worthStoring(plain, true));
}

// The Article insert succeeds before the class update fails, so an empty Article table proves the
// insert was rolled back.
TEST_P(ArticleStoreTest, AFailingStoreKeepsNothing) {
  // The class cannot be marked, after the row went in.
  site.sql("ALTER TABLE ArticleClass DROP COLUMN ToHtml");
  EXPECT_THROW(storeFirst(article(u"正文", u""), project(u"")), ScriptError);
  EXPECT_TRUE(site.connection().execute(u"SELECT * FROM Article")->eof());
  // The connection is usable afterwards: no transaction was left open.
  site.sql("ALTER TABLE ArticleClass ADD COLUMN ToHtml INTEGER DEFAULT 1");
  // The next id is 1 again, which shows that the rolled-back row left no trace.
  EXPECT_EQ(rt::CLng(storeFirst(article(u"正文", u""), project(u""))), 1);
}

// Bool() yields false and true, one run per SQL dialect.
INSTANTIATE_TEST_SUITE_P(BothDialects, ArticleStoreTest, ::testing::Bool());

}  // namespace
}  // namespace vaxor
