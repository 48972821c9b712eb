// Harvests of a small GB2312 source site served on loopback: the list phase and the detail
// phase driven step by step through their refresh answers, as the administration page drove
// them; the address queue, the stored articles, their pictures, the log of failed steps, and the
// answers of single steps.

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "component/parts.h"
#include "host/db/recordset.h"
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

const std::string kGif = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) + std::string(40, '\x33');

std::string gb(std::u16string_view text) { return encodeText(text, "gb2312"); }

std::u16string articlePage(std::u16string_view title, std::u16string_view body,
                           std::u16string_view nav = u"") {
  return u"<html><h1>" + std::u16string(title) + u"</h1><span class=\"au\">记者甲</span>" +
         u"<div id=\"c\">" + std::u16string(body) + std::u16string(nav) + u"</div><!--end--></html>";
}

test::SiteOptions harvestSite(bool serverDialect = true) {
  test::SiteOptions options;
  options.serverDialect = serverDialect;
  options.now = "2008-03-05 10:20:30";
  options.fetch.allowPrivateAddresses = true;
  options.fetch.hostDelay = std::chrono::milliseconds(0);
  options.fetch.totalCap = std::chrono::seconds(4);
  options.fetch.retries = 0;
  return options;
}

class HarvestTest : public ::testing::Test {
 protected:
  explicit HarvestTest(bool serverDialect = true) : site{harvestSite(serverDialect)} {
    http::forgetRobots();
    site.sql("INSERT INTO ArticleClass (ClassID, ClassName, ToHtml) VALUES (3, '新闻', 1)");
    server.serve("/news/list_2.html",
                 gb(u"<p>menu</p><!--list--><ul><li><a href=\"art1.html\">一</a></li>"
                    u"<li><a href=\"art2.html\">二</a></li><li><a href=\"art1.html\">一</a></li>"
                    u"</ul><!--/list-->"));
    server.serve("/news/list_1.html",
                 gb(u"<!--list--><ul><li><a href=\"it's.html\">三</a></li>"
                    u"<li><a href=\"p1.html\">四</a></li></ul><!--/list-->"));
    server.serve("/news/art1.html", gb(articlePage(u"文章一們", u"正文一<img src=\"/img/1.gif\" />€")));
    server.serve("/news/art2.html", gb(articlePage(u"文章二", u"正文二")));
    server.serve("/news/it's.html", gb(articlePage(u"It's 三", u"正文三")));
    server.serve("/news/p1.html",
                 gb(articlePage(u"分页", u"第一页", u"<p class=\"nav\"><a href=\"p2.html\">2</a></p>")));
    server.serve("/news/p2.html",
                 gb(articlePage(u"分页", u"第二页<img src=\"/img/2.gif\" />",
                                u"<p class=\"nav\"><a href=\"p1.html\">1</a></p>")));
    server.serve("/img/1.gif", kGif);
    server.serve("/img/2.gif", kGif + "2");
  }

  // A project over the source site's list pages; `changes` are SQL assignments to override.
  int addProject(std::string_view name, const std::string& listUrl, std::string_view changes = "") {
    site.sql("INSERT INTO Cinfo (CinfoName, CinfoFrom, CinfoFromUrl, CinfoGetb1, CinfoGete1, "
             "CinfoGetb3, CinfoGete3, CinfoGetTitleb, CinfoGetTitlee, CinfoGetAuthorb, "
             "CinfoGetAuthore, CinfoGetContentb, CinfoGetContente, CinfoPageb, CinfoPagee, "
             "CinfoCdown, Classid, ClassPath, KeyVAX, CinfoCheck) VALUES ('" +
             std::string(name) + "', '源', '" + listUrl +
             "', '<!--list-->', '<!--/list-->', '<li><a href=\"', '\">', '<h1>', '</h1>', "
             "'<span class=\"au\">', '</span>', '<div id=\"c\">', '</div><!--end-->', "
             "'<p class=\"nav\">', '</p>', 'gif|jpg', 3, 'news/', 'k', 1)");
    const int id = rt::CLng(site.connection().execute(u"SELECT max(CinfoID) FROM Cinfo")->field(0));
    if (!changes.empty()) {
      site.sql("UPDATE Cinfo SET " + std::string(changes) + " WHERE CinfoID=" + std::to_string(id));
    }
    return id;
  }
  int addSourceProject(std::string_view changes = "") {
    return addProject("新闻", server.url("/news/list_(1-2).html"), changes);
  }

  // The query values of the last refresh address in `answer` that asks for `action`.
  static std::optional<std::map<std::string, std::string>> refresh(const std::u16string& answer,
                                                                   std::string_view action) {
    const std::string text = u8(answer);
    const std::string marker = "Catch_Info_GetData.asp?Action=" + std::string(action);
    const std::size_t at = text.rfind(marker);
    if (at == std::string::npos) return std::nullopt;
    const std::string query = text.substr(at, text.find_first_of("'\"", at) - at);
    std::map<std::string, std::string> values;
    static const std::regex pair("([A-Za-z]+)=([^&]*)");
    for (auto it = std::sregex_iterator(query.begin(), query.end(), pair); it != std::sregex_iterator(); ++it) {
      values[(*it)[1]] = (*it)[2];
    }
    return values;
  }

  // Drives the list phase from its first step and then the detail phase, following the refresh
  // answers; the answers of every step.
  std::vector<std::u16string> harvest(std::u16string_view projects = u"0") {
    std::vector<std::u16string> answers;
    site.page().session().set(u"datacount", Variant(0));
    site.page().session().set(u"ReTry", Variant(u"nothing"));
    Variant no(1), arr(0);
    for (int guard = 0; guard < 100; ++guard) {
      std::vector<Variant> args{no, Variant(projects), arr, Variant(0)};
      site.call(u"Zolt_GetList", args);
      answers.push_back(site.takeResponse());
      const auto next = refresh(answers.back(), "GetList");
      if (!next) break;
      no = Variant(rt::CLng(Variant(fromUtf8((*next).at("CinfoNo")))));
      arr = Variant(rt::CLng(Variant(fromUtf8((*next).at("ArrUrlNo")))));
    }
    const auto start = refresh(answers.back(), "SaveInfo");
    EXPECT_TRUE(start) << u8(answers.back());
    Variant id, articleId, pageNum;
    for (int guard = 0; start && guard < 100; ++guard) {
      std::vector<Variant> args{id, articleId, pageNum, Variant(fromUtf8(start->at("CInfoID")))};
      site.call(u"Zolt_SaveInfo", args);
      answers.push_back(site.takeResponse());
      const auto next = refresh(answers.back(), "SaveInfo");
      if (!next) break;
      id = Variant(fromUtf8(next->at("ID")));
      pageNum = Variant(fromUtf8(next->at("PageNum")));
      articleId = Variant(fromUtf8(next->at("ArticleID")));
    }
    return answers;
  }

  std::vector<std::string> column(std::u16string_view sql, bool collectorDb = false) {
    std::vector<std::string> values;
    db::Connection& c = collectorDb ? site.component().frame().collector() : site.connection();
    for (auto rows = c.execute(sql); !rows->eof(); rows->moveNext()) {
      values.push_back(rt::IsNull(rows->field(0)) ? "<null>" : u8(rt::text(rows->field(0))));
    }
    return values;
  }

  test::HttpServer server;
  test::SiteFixture site;
};

// The same harvest on a site whose Config names the server dialect and on one that names the
// file database: the collector's statements follow the site's dialect.
class HarvestDialectTest : public HarvestTest, public ::testing::WithParamInterface<bool> {
 protected:
  HarvestDialectTest() : HarvestTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Dialects, HarvestDialectTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Server" : "FileDatabase"; });

TEST_P(HarvestDialectTest, AWholeHarvestFillsTheQueueAndStoresEachArticleOnce) {
  addSourceProject();
  const std::vector<std::u16string> answers = harvest();

  // The list phase: list_2 first, then list_1; each address stored once, as found.
  EXPECT_EQ(column(u"SELECT GName FROM GetUrl ORDER BY ID", true),
            (std::vector<std::string>{server.url("/news/art1.html"), server.url("/news/art2.html"),
                                      server.url("/news/p1.html"), server.url("/news/it's.html")}));
  EXPECT_EQ(column(u"SELECT count(*) FROM GetUrl WHERE IsRead=1 AND GStatus=1", true),
            std::vector<std::string>{"4"});
  EXPECT_NE(u8(answers.front()).find("2;url=Catch_Info_GetData.asp?Action=GetList&URLPageNum=&CinfoNo=1&CinfoID=0&ArrUrlNo=1\">"),
            std::string::npos)
      << u8(answers.front());
  EXPECT_NE(u8(answers[2]).find("3;url='Catch_Info_GetData.asp?Action=SaveInfo&CInfoID=0'"),
            std::string::npos)
      << u8(answers[2]);

  // The articles: a GBK-only character decoded, the picture copied byte for byte, the paged
  // article in one row.
  EXPECT_EQ(column(u"SELECT Title FROM Article ORDER BY ArticleID"),
            (std::vector<std::string>{"文章一們", "文章二", "分页", "It&#39;s 三"}));
  const auto files = column(u"SELECT UploadFiles FROM Article ORDER BY ArticleID");
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(test::readFile(site.webRoot() / files[0]), kGif);
  const auto paged = column(u"SELECT Content FROM Article WHERE Title='分页'");
  ASSERT_EQ(paged.size(), 1u);
  EXPECT_NE(paged[0].find("第一页"), std::string::npos);
  EXPECT_NE(paged[0].find("[NextPage]第二页"), std::string::npos);
  EXPECT_EQ(paged[0].find("nav"), std::string::npos);
  EXPECT_EQ(column(u"SELECT ToHtml FROM ArticleClass WHERE ClassID=3"), std::vector<std::string>{"0"});
  const std::string last = u8(answers.back());
  EXPECT_NE(last.find("收集完成，共收集4条信息"), std::string::npos) << last;

  // Every address fetched once, nothing else asked for.
  std::map<std::string, int> fetched;
  for (const auto& request : server.requests()) ++fetched[request.line];
  for (const auto& [line, times] : fetched) {
    if (line.find("robots.txt") == std::string::npos) {
      EXPECT_EQ(times, 1) << line;
    }
  }
  EXPECT_EQ(fetched.size(), 10u);  // robots.txt, two lists, five pages, two pictures

  // A second run finds every address known and stores nothing.
  harvest();
  EXPECT_EQ(column(u"SELECT count(*) FROM GetUrl", true), std::vector<std::string>{"4"});
  EXPECT_EQ(column(u"SELECT count(*) FROM Article"), std::vector<std::string>{"4"});
}

TEST_F(HarvestTest, FailingProjectsAreLoggedAndTheOthersGoOn) {
  const int nothing = addProject("无", server.url("/news/list_(1-2).html"), "CinfoGetb1='<!--none-->'");
  const int down = addProject("断", "http://127.0.0.1:1/list.html");
  const int good = addSourceProject();
  harvest();
  EXPECT_EQ(column(u"SELECT CinfoID || ':' || errtype FROM CinfoLog ORDER BY id"),
            (std::vector<std::string>{std::to_string(nothing) + ":1", std::to_string(nothing) + ":1",
                                      std::to_string(down) + ":1"}));
  EXPECT_EQ(column(u"SELECT DISTINCT CinfoID FROM GetUrl", true),
            std::vector<std::string>{std::to_string(good)});
  EXPECT_EQ(column(u"SELECT count(*) FROM Article"), std::vector<std::string>{"4"});
}

TEST_F(HarvestTest, TestModesStoreNothing) {
  const int project = addSourceProject();
  std::vector<Variant> args{Variant(1), Variant(project), Variant(0), Variant(1)};
  site.call(u"Zolt_GetList", args);
  const std::string shown = u8(site.takeResponse());
  EXPECT_NE(shown.find(server.url("/news/art2.html") + "<br>"), std::string::npos) << shown;
  EXPECT_EQ(u8(rt::CStr(args[2])), "1");

  args = {Variant(1), Variant(project), Variant(0), Variant(2)};
  site.call(u"Zolt_GetList", args);
  const std::string detail = u8(site.takeResponse());
  // The last link of the page is the first one examined.
  EXPECT_NE(detail.find("标题：文章一們<br>作者：记者甲<br>来源：<br><br>内容：正文一"), std::string::npos)
      << detail;
  EXPECT_EQ(column(u"SELECT count(*) FROM GetUrl", true), std::vector<std::string>{"0"});
  EXPECT_EQ(column(u"SELECT count(*) FROM Article"), std::vector<std::string>{"0"});
}

// Each of these would loop, lose or leak on the steps as the administration pages had them.
TEST_F(HarvestTest, ChainsEndAndRequestValuesAreChecked) {
  const int project = addSourceProject();
  // A later page that no longer answers ends its article instead of holding the queue.
  server.serve("/news/p2.html", "gone", "Status: 404 Not Found");
  harvest();
  EXPECT_EQ(column(u"SELECT count(*) FROM GetUrl WHERE IsRead=0", true), std::vector<std::string>{"0"});
  EXPECT_EQ(column(u"SELECT count(*) FROM Article"), std::vector<std::string>{"4"});

  // "0" handed on from the list phase takes every project.
  site.component().frame().collector().execute(
      u"INSERT INTO GetUrl (GName, CinfoID, IsRead, GStatus) VALUES ('" +
      fromUtf8(server.url("/news/art2.html")) + u"#again', " + rt::CStr(Variant(project)) + u", 0, 0)");
  std::vector<Variant> args{Variant(), Variant(), Variant(), Variant(u"0")};
  site.call(u"Zolt_SaveInfo", args);
  EXPECT_NE(u8(site.takeResponse()).find("已收集1/"), std::string::npos);

  // An address whose article was stored by a run killed before the address was marked is
  // marked now, not harvested twice.
  site.component().frame().collector().execute(
      u"INSERT INTO GetUrl (GName, CinfoID, IsRead, GStatus) VALUES ('" +
      fromUtf8(server.url("/news/art1.html")) + u"', " + rt::CStr(Variant(project)) + u", 0, 0)");
  args = {Variant(), Variant(), Variant(), Variant(u"")};
  site.call(u"Zolt_SaveInfo", args);
  site.takeResponse();
  EXPECT_EQ(column(u"SELECT count(*) FROM Article"), std::vector<std::string>{"5"});
  EXPECT_EQ(column(u"SELECT GStatus || GTitle FROM GetUrl ORDER BY ID DESC LIMIT 1", true),
            std::vector<std::string>{"1文章一們"});

  // Request values that are not whole numbers never reach a statement.
  args = {Variant(u"1 or 1=1"), Variant(), Variant(), Variant(u"1")};
  site.call(u"Zolt_SaveInfo", args);
  const std::string refused = u8(site.takeResponse());
  EXPECT_NE(refused.find("Zolt_SaveInfo"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("已收集"), std::string::npos);
  std::vector<Variant> list{Variant(1), Variant(u"1) or (1=1"), Variant(0), Variant(0)};
  site.call(u"Zolt_GetList", list);
  EXPECT_NE(u8(site.takeResponse()).find("Zolt_GetList"), std::string::npos);
}

// A "URLPageNum" in the request is passed on unchanged from step to step; the project must still
// move on once its last list page is done, or the list phase would fetch that page for ever.
TEST_F(HarvestTest, AListAddressWithoutPagesMovesOnWhateverURLPageNumSays) {
  const int project = addProject("单页", server.url("/news/list_2.html"));
  site.page().request().query.set(u"URLPageNum", Variant(u"1"));
  site.page().session().set(u"ReTry", Variant(u"nothing"));
  std::vector<Variant> args{Variant(1), Variant(rt::CStr(Variant(project))), Variant(0), Variant(0)};
  site.call(u"Zolt_GetList", args);
  const std::string answer = u8(site.takeResponse());
  EXPECT_NE(answer.find("Action=GetList&URLPageNum=1&CinfoNo=2&CinfoID=" + std::to_string(project)),
            std::string::npos)
      << answer;
  EXPECT_EQ(u8(rt::CStr(args[0])), "2");

  // The next step finds no project at that position and hands over to the detail phase.
  site.call(u"Zolt_GetList", args);
  EXPECT_TRUE(refresh(site.takeResponse(), "SaveInfo"));
  EXPECT_EQ(column(u"SELECT count(*) FROM GetUrl", true), std::vector<std::string>{"2"});
}

// The page list of a paged article in the session and the article and page carried in the
// refresh address belong to the address that started them. When the queue's oldest address is
// another one (the paged article's address was marked by hand, or the chain was restarted), that
// address is harvested as an article of its own; it is never appended to the carried article.
TEST_F(HarvestTest, ALaterPageJoinsOnlyItsOwnArticle) {
  const int project = addSourceProject();
  harvest();
  const std::vector<std::string> carried = column(u"SELECT ArticleID FROM Article WHERE Title='文章二'");
  ASSERT_EQ(carried.size(), 1u);
  const std::vector<std::string> before =
      column(u"SELECT Content FROM Article WHERE ArticleID=" + fromUtf8(carried[0]));

  server.serve("/news/art3.html", gb(articlePage(u"文章三", u"正文三")));
  site.component().frame().collector().execute(
      u"INSERT INTO GetUrl (GName, CinfoID, IsRead, GStatus) VALUES ('" +
      fromUtf8(server.url("/news/art3.html")) + u"', " + rt::CStr(Variant(project)) + u", 0, 0)");
  site.page().session().set(u"pagelist", Variant(server.url16(u"/news/p1.html") + u"|" +
                                                 server.url16(u"/news/p2.html")));
  std::vector<Variant> args{Variant(4), Variant(fromUtf8(carried[0])), Variant(1), Variant(u"")};
  site.call(u"Zolt_SaveInfo", args);
  const std::string answer = u8(site.takeResponse());
  EXPECT_NE(answer.find("&ID=5&PageNum=0&"), std::string::npos) << answer;

  EXPECT_EQ(column(u"SELECT Content FROM Article WHERE ArticleID=" + fromUtf8(carried[0])), before);
  EXPECT_EQ(column(u"SELECT Content FROM Article WHERE Title='文章三'"), std::vector<std::string>{"正文三"});
  EXPECT_EQ(column(u"SELECT IsRead || GStatus || GTitle FROM GetUrl ORDER BY ID DESC LIMIT 1", true),
            std::vector<std::string>{"11文章三"});
}

// Rules that cut neither a title nor a body raise no failure code, yet store nothing: such a
// step is reported as a failure, and the address is marked as not harvested.
TEST_F(HarvestTest, AStepThatStoredNothingIsNotASuccess) {
  addSourceProject("CinfoGetTitleb='', CinfoGetTitlee='', CinfoGetContentb='', CinfoGetContente=''");
  const std::vector<std::u16string> answers = harvest();
  EXPECT_EQ(column(u"SELECT count(*) FROM Article"), std::vector<std::string>{"0"});
  EXPECT_EQ(column(u"SELECT DISTINCT IsRead || GStatus FROM GetUrl", true),
            std::vector<std::string>{"10"});
  std::string all;
  for (const std::u16string& answer : answers) all += u8(answer);
  EXPECT_EQ(all.find("成功！"), std::string::npos) << all;
  EXPECT_NE(all.find(server.url("/news/art2.html") + "：没有取得标题和内容，未保存！"), std::string::npos)
      << all;
}

TEST_F(HarvestTest, LoginValuesAreNeverShown) {
  server.serve("/members/list.html",
               gb(u"<!--list--><li><a href=\"/news/art2.html\">二</a></li><!--/list-->"));
  const int project = addProject("会员", server.url("/members/list.html"),
                                 "CinfoLogin='user=reader&password=secret', CinfoLoginUrl='" +
                                     server.url("/login") + "'");
  std::vector<Variant> args{Variant(1), Variant(project), Variant(0), Variant(1)};
  site.call(u"Zolt_GetList", args);
  const std::string answer = u8(site.takeResponse());
  EXPECT_EQ(answer.find("secret"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("reader"), std::string::npos) << answer;
  EXPECT_NE(answer.find("CinfoLogin:user=***&password=***<br>"), std::string::npos) << answer;
  const auto login = server.requestsFor("POST /login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0].body, "user=reader&password=secret");
}

}  // namespace
}  // namespace vaxor
