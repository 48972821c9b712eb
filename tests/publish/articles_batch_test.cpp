// Publishing articles in batches: the selections, the refresh to the next batch and the
// completion answer, the published mark, and what is never published or never run.

#include <gtest/gtest.h>

#include "tests/publish/articles_support.h"
#include "tests/support/ftp_server.h"
#include "tests/support/publish_testing.h"

namespace vaxor {
namespace {

// Batch helpers over ArticleSite; an article counts as published when its static page exists.
class ArticleBatches : public test::ArticleSite {
 protected:
  // Writes the batch size into Config, then starts a new page. Each test sets the size before its
  // first makeInfo.
  void setBatchSize(int size) {
    site.sql("UPDATE Config SET MakeArticleNum=" + std::to_string(size));
    site.newPage();
  }
  // Adds articles with IDs 1 to count, titled 标题1, 标题2 and so on.
  void addArticles(int count) {
    for (int id = 1; id <= count; ++id) addArticle(id, "标题" + std::to_string(id));
  }
  // An article is published when its page /news/china/aN.html exists. marked counts the articles
  // whose Tohtml flag is 1.
  bool published(int id) { return site.exists("/news/china/a" + std::to_string(id) + ".html"); }
  int64_t marked() { return queryNumber("SELECT COUNT(*) FROM Article WHERE Tohtml=1"); }
};

// The expected meta refresh: after 2 seconds, load page?InfoNo=batch followed by the rest of the
// query.
std::u16string refresh(std::u16string_view page, int batch, std::u16string_view rest) {
  return u"<meta http-equiv=\"refresh\" content=\"2;url=" + std::u16string(page) + u"?InfoNo=" +
         rt::CStr(Variant(batch)) + std::u16string(rest) + u"\">";
}

// The expected progress text: the total, then the range from `first` to the total that is
// published next.
std::u16string progress(int total, int first) {
  return u"共有<font color=red><b>" + rt::CStr(Variant(total)) +
         u"</b></font>条信息需要发布<br><br>即将发布第<font color=red><b>" +
         rt::CStr(Variant(first)) + u" - " + rt::CStr(Variant(total)) + u"</b></font>条信息<br>";
}

std::u16string completion(int total) {
  return u"内容发布完成，共发布<font color=red><b>" + rt::CStr(Variant(total)) +
         u"</b></font>条信息！<br>";
}

// With a batch size of 10 and 25 articles the run takes three calls, covering 1–10, 11–20 and
// 21–25. The first two end with a refresh to the next InfoNo and progress from 11 and from 21, and
// the third ends with the completion answer. lastInfoNo is always one past the batch just run.
// After each call exactly the articles up to b.last are published and marked, and the first line
// lists article b.first.
TEST_F(ArticleBatches, AClassIsPublishedTenAtATimeUntilTheCompletionAnswer) {
  setBatchSize(10);
  addArticles(25);
  struct Batch {
    int first, last;
    std::u16string ending;
  } batches[] = {
      {1, 10, refresh(u"Make_Info.asp", 2, u"&Action=toclass&AID=&classall=2") + progress(25, 11)},
      {11, 20, refresh(u"Make_Info.asp", 3, u"&Action=toclass&AID=&classall=2") + progress(25, 21)},
      {21, 25, completion(25)},
  };
  int batchNumber = 1;
  for (const Batch& b : batches) {
    const std::u16string response = makeInfo(u"toclass", u"", u"2", Variant(batchNumber));
    EXPECT_TRUE(response.ends_with(b.ending)) << test::u8(response);
    EXPECT_EQ(rt::CLng(lastInfoNo), batchNumber + 1);
    for (int id = 1; id <= 25; ++id) EXPECT_EQ(published(id), id <= b.last) << id;
    EXPECT_EQ(marked(), b.last);
    EXPECT_NE(response.find(rt::CStr(Variant(b.first)) + u". 文章：标题" +
                            rt::CStr(Variant(b.first)) + u"    序号："),
              std::u16string::npos);
    ++batchNumber;
  }
  test::expectBalancedPages(site);
}

// toAddhtml refreshes to Make_add.asp rather than Make_Info.asp. It takes the unpublished articles
// from the start each time, yet the batch numbers still count 2 and 3 and the progress still
// starts at 11 and 21. Once every article is marked, the next call answers exactly completion(0).
TEST_F(ArticleBatches, AddRunsTakeTheUnpublishedFromTheStartAndCountAllBatches) {
  setBatchSize(10);
  addArticles(25);
  EXPECT_TRUE(makeInfo(u"toAddhtml", u"", u"2", Variant(1))
                  .ends_with(refresh(u"Make_add.asp", 2, u"&Action=toAddhtml&AID=&classall=2") +
                             progress(25, 11)));
  EXPECT_TRUE(makeInfo(u"toAddhtml", u"", u"2", Variant(2))
                  .ends_with(refresh(u"Make_add.asp", 3, u"&Action=toAddhtml&AID=&classall=2") +
                             progress(25, 21)));
  EXPECT_TRUE(makeInfo(u"toAddhtml", u"", u"2", Variant(3)).ends_with(completion(25)));
  EXPECT_EQ(marked(), 25);
  // Nothing left: done at once, and never a negative count.
  EXPECT_EQ(makeInfo(u"toAddhtml", u"", u"1,2", Variant(1)), completion(0));
}

// A batch size of 0 or -3 must still finish. The loop passes lastInfoNo back as the next batch and
// stops at the completion text or after ten calls. Three articles must take exactly three calls,
// and the flags are reset for the next size.
TEST_F(ArticleBatches, ABatchSizeOfNothingStillEndsTheRun) {
  for (int size : {0, -3}) {
    setBatchSize(size);
    site.sql("DELETE FROM Article");
    addArticles(3);
    int calls = 0;
    Variant batch(1);
    std::u16string response;
    while (calls < 10) {
      response = makeInfo(u"MakeAllIncludeChildAdd", u"", u"1", batch);
      batch = lastInfoNo;
      ++calls;
      if (response.find(u"内容发布完成") != std::u16string::npos) break;
    }
    EXPECT_EQ(calls, 3) << size;
    EXPECT_TRUE(response.ends_with(completion(3))) << size << test::u8(response);
    EXPECT_EQ(marked(), 3);
    site.sql("UPDATE Article SET Tohtml=0");
  }
}

// Article 2 is marked deleted. No action publishes or marks it, whether it is named in an id list
// or its class is chosen. Articles 1 and 3 are published by these same calls.
TEST_F(ArticleBatches, ADeletedArticleIsNeverPublished) {
  addArticles(3);
  site.sql("UPDATE Article SET Deleted=1 WHERE ArticleID=2");
  struct Case {
    std::u16string_view action, ids, classes;
  } cases[] = {{u"tohtml", u"2", u""},       {u"tohtml", u"1, 2,3", u""},
               {u"toclass", u"", u"2"},      {u"toclass", u"", u"00000"},
               {u"toclass", u"", u"000000"}, {u"MakeAllIncludeChild", u"", u"1"},
               {u"toAddhtml", u"", u"2"}};
  for (const Case& c : cases) {
    makeInfo(c.action, c.ids, c.classes);
    EXPECT_FALSE(published(2)) << test::u8(c.action);
    EXPECT_EQ(queryNumber("SELECT Tohtml FROM Article WHERE ArticleID=2"), 0);
  }
  EXPECT_TRUE(published(1));
  EXPECT_TRUE(published(3));
}

// Ids or classes that are not numbers, and an empty class list for toAddhtml, answer an error text
// that starts with "vaxor13 " and names the routine. Nothing is published, no article is deleted,
// and each case records exactly one page event.
TEST_F(ArticleBatches, IdsFromTheRequestMustBeNumbers) {
  addArticles(2);
  struct Case {
    std::u16string_view action, ids, classes;
  } cases[] = {{u"tohtml", u"1 or 1=1", u""},
               {u"tohtml", u"1,2) or (1=1", u""},
               {u"toclass", u"", u"2) or (1=1"},
               {u"toAddhtml", u"", u"2;DELETE FROM Article"},
               {u"MakeAllIncludeChild", u"", u"1 or 1=1"},
               {u"toAddhtml", u"", u""}};
  for (const Case& c : cases) {
    const std::u16string response = makeInfo(c.action, c.ids, c.classes);
    EXPECT_TRUE(response.starts_with(u"vaxor13 ")) << test::u8(response);
    EXPECT_TRUE(response.ends_with(u" Routine : zolcode.zolt_Makeinfo")) << test::u8(response);
    EXPECT_EQ(response.find(u" Error "), std::u16string::npos);
    EXPECT_FALSE(published(1));
  }
  EXPECT_EQ(queryNumber("SELECT COUNT(*) FROM Article"), 2);
  EXPECT_EQ(site.page().events().size(), std::size(cases));
}

TEST_F(ArticleBatches, NothingChosenAndUnknownActions) {
  EXPECT_EQ(makeInfo(u"tohtml", u"", u""),
            u"<br><li>请先选定信息！</li><br><a href=list.asp> 返 回 </a>");
  EXPECT_EQ(makeInfo(u"toclass", u"", u""),
            u"<br><li>请先选定分类！</li><br><a href=list.asp> 返 回 </a>");
  // Calls the routine directly so that the fifth argument, the return address, can be given. In
  // the link its space becomes %20, ">" becomes %3E and "<" becomes %3C.
  std::vector<Variant> args{Variant(1), Variant(u"MakeAllIncludeChild"), Variant(u""), Variant(u""),
                            Variant(u"list.asp?a=1 onmouseover=alert(1)><b>")};
  site.call(u"Zolt_Makeinfo", args);
  EXPECT_EQ(site.takeResponse(),
            u"<br><li>请先选定分类！</li><br><a href=list.asp?a=1%20onmouseover=alert(1)%3E%3Cb%3E>"
            u" 返 回 </a>");
  const std::u16string unknown = makeInfo(u"tohtmlx", u"1", u"");
  EXPECT_TRUE(unknown.starts_with(u"vaxor-2147217900 ")) << test::u8(unknown);
  EXPECT_TRUE(unknown.ends_with(u" Routine : zolcode.zolt_Makeinfo"));
}

// A batch size of 1 with two ids forces a refresh. Its query carries AID and classall
// form-encoded, so the comma becomes %2C, the space "+" and the quote %22, and no raw script tag
// reaches the answer.
TEST_F(ArticleBatches, RequestValuesInTheRefreshAddressAreEncoded) {
  setBatchSize(1);
  addArticles(2);
  const std::u16string response = makeInfo(u"tohtml", u"1, 2", u"\"><script>x</script>");
  EXPECT_NE(response.find(refresh(u"Make_Info.asp", 2,
                                  u"&Action=tohtml&AID=1%2C+2&classall=%22%3E%3Cscript%3Ex%3C%2F"
                                  u"script%3E")),
            std::u16string::npos)
      << test::u8(response);
  EXPECT_EQ(response.find(u"<script>"), std::u16string::npos);
}

// A NULL template gives the "无模板" line, and that line alone is kept in the session value
// PublishError. An empty template and a missing template file give the other message. All three
// articles are still marked, and no page is written.
TEST_F(ArticleBatches, ArticlesWithoutTemplateAreReportedAndMarked) {
  addArticle(1, "无模板");
  addArticle(2, "空模板");
  addArticle(3, "缺模板");
  site.sql(
      "UPDATE Article SET LayoutPath=NULL WHERE ArticleID=1;"
      "UPDATE Article SET LayoutPath='' WHERE ArticleID=2;"
      "UPDATE Article SET LayoutPath='/Templets/missing.html' WHERE ArticleID=3");
  const std::u16string response = makeInfo(u"toclass", u"", u"2");
  EXPECT_NE(response.find(u"文章：无模板    序号：1    无模板，请为此选择模板<br>"),
            std::u16string::npos)
      << test::u8(response);
  for (std::u16string_view line :
       {u"2. 文章：空模板    序号：2    无文章模板或者模板不存在，请为此文章选择文章模板<br>",
        u"3. 文章：缺模板    序号：3    无文章模板或者模板不存在，请为此文章选择文章模板<br>"}) {
    EXPECT_NE(response.find(line), std::u16string::npos) << test::u8(line);
  }
  EXPECT_EQ(test::sessionText(site, u"PublishError"),
            u"文章：无模板    序号：1    无模板，请为此选择模板<br>");
  EXPECT_EQ(marked(), 3);
  EXPECT_TRUE(test::publishedPages(site).empty());
}

// With FTP switched on, the title picture, the picture in the body given through [SitePath] and
// the uploaded file all reach the mirror, together with a copy of the page identical to the local
// one. The session value fpath is empty afterwards.
TEST_F(ArticleBatches, PagesAndPicturesGoToTheMirrors) {
  test::FtpServer server;
  site.sql("UPDATE Config SET useFTP=1, ipFTP='" + std::string(test::FtpServer::kHost) +
           "', userFTP='writer', passFTP='writer-pw', portFTP='" +
           std::to_string(static_cast<int16_t>(server.port())) + "'");
  site.newPage();
  site.dir().write("www/uploads/title.gif", "GIF89a-title");
  site.dir().write("www/uploads/body.gif", "GIF89a-body");
  site.dir().write("www/uploads/file.zip", "PK-zip");
  addArticle(1, "图文", "DefaultPicUrl, UploadFiles", "'uploads/title.gif', 'uploads/file.zip'");
  site.sql("UPDATE Article SET Content='<p><img src=\"[SitePath]uploads/body.gif\"></p>'");
  const std::u16string response = makeInfo(u"tohtml", u"1", u"");
  auto remote = [&](const char* path) { return test::readFile(server.root() / path); };
  EXPECT_EQ(remote("uploads/title.gif"), "GIF89a-title") << test::u8(response);
  EXPECT_EQ(remote("uploads/body.gif"), "GIF89a-body");
  EXPECT_EQ(remote("uploads/file.zip"), "PK-zip");
  EXPECT_EQ(remote("news/china/a1.html"), test::readFile(site.webRoot() / "news/china/a1.html"));
  EXPECT_EQ(test::sessionText(site, u"fpath"), u"");
}

}  // namespace
}  // namespace vaxor
