// The site's own dynamic pages on the published demo site, served by `vaxor serve` as a visitor
// reaches them: search, polls, list pages published on demand and friend-link applications.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "host/encoding.h"
#include "tests/support/http_client.h"
#include "tests/support/run_command.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"
#include "web/percent_encoding.h"

namespace vaxor {
namespace {

using test::httpGet;
using test::httpPost;

// The demo site, made and published once for every test here, and `vaxor serve` on it. Tests
// that change rows or files leave what the others check as they found it.
class DemoSite {
 public:
  // Makes the demo site in a temporary folder with `vaxor init`, publishes everything, and then
  // starts `vaxor serve` as a separate process. A failing command is recorded as a test failure by
  // expectOk, and the constructor carries on.
  DemoSite() {
    site_ = dir_.path() / "demo";
    expectOk(test::runVaxor({"init", site_.string(), "--no-dictionary"}));
    publish({"all"});
    server_ = std::make_unique<test::ServerProcess>(
        VAXOR_BINARY, std::vector<std::string>{"serve", "--site", site_.string(), "--quiet"});
  }
  // Stops the server process and then closes the database handle, but only if db() ever opened it;
  // the folder itself goes away afterwards with dir_.
  ~DemoSite() {
    server_->stop();
    if (db_) sqlite3_close(db_);
  }

  uint16_t port() const { return server_->port(); }
  const std::filesystem::path& folder() const { return site_; }
  std::filesystem::path www() const { return site_ / "www"; }
  std::string serverErrors() const { return server_->errors(); }
  // Runs `vaxor publish` quietly with extra arguments, such as {"class", "1"} or {"index"}.
  void publish(std::vector<std::string> what) {
    std::vector<std::string> args = {"publish", "--site", site_.string(), "--quiet"};
    args.insert(args.end(), what.begin(), what.end());
    expectOk(test::runVaxor(args));
  }

  // Engine SQL on the site database.
  void sql(const std::string& statements) {
    // sqlite3_exec runs each statement of the text in turn; on failure, SQLite's message is
    // printed together with the statements.
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db(), statements.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << " in " << statements;
  }
  // Returns the first column of the first row as a number, or 0 when the query returns no rows.
  int64_t number(const std::string& query) {
    std::vector<std::string> rows = texts(query);
    return rows.empty() ? 0 : std::stoll(rows.front());
  }
  std::vector<std::string> texts(const std::string& query) {
    // Collects the first column of every row as text, with NULL read as ""; a query that fails to
    // prepare is a test failure and yields an empty list, because st stays null.
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    EXPECT_EQ(sqlite3_prepare_v2(db(), query.c_str(), -1, &st, nullptr), SQLITE_OK) << query;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  static void expectOk(const test::CommandResult& r) { ASSERT_EQ(r.status, 0) << r.out << r.err; }
  sqlite3* db() {
    // Opens the site database lazily on first use, alongside the running server, with a ten-second
    // busy timeout so statements wait while the server holds a lock instead of failing at once.
    if (!db_) {
      sqlite3_open((site_ / "data" / "site.db").c_str(), &db_);
      sqlite3_busy_timeout(db_, 10000);
    }
    return db_;
  }

  // Declared first so that it is destroyed last, after the server process and the database handle
  // that use its files.
  test::TempDir dir_;
  std::filesystem::path site_;
  std::unique_ptr<test::ServerProcess> server_;
  sqlite3* db_ = nullptr;
};

class DynamicPagesTest : public ::testing::Test {
 protected:
  // Made once before the suite's first test and deleted after its last, so every test sees the
  // same server and any changes left by earlier tests.
  static void SetUpTestSuite() { demo_ = new DemoSite(); }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  DemoSite& demo() { return *demo_; }

  static DemoSite* demo_;
};
DemoSite* DynamicPagesTest::demo_ = nullptr;

// A body in code page 936, as UTF-8.
std::string text(const test::HttpReply& reply) {
  // Site pages answer in gb2312; decoding them to UTF-8 lets expectations be written as literals.
  return toUtf8(decodeText(reply.body, "gb2312"));
}

// UTF-8 text as a query value in the site's charset.
std::string queryValue(const std::string& utf8) {
  // Encodes the text to gb2312 bytes first and then percent-encodes them, so a two-character
  // Chinese word becomes four %XX pairs.
  return web::percentEncode(encodeText(fromUtf8(utf8), "gb2312"));
}

std::string searchAddress(const std::string& field, const std::string& classId,
                          const std::string& keyword, const std::string& page = "") {
  // The page parameter is left off when it is empty, which lets tests compare a plain search with
  // explicit page numbers.
  return "/cgi/search.asp?Field=" + field + "&Classid=" + classId +
         "&keyword=" + queryValue(keyword) + (page.empty() ? "" : "&page=" + page);
}

// The article pages a result page links, in order.
std::vector<std::string> resultLinks(const std::string& body) {
  // Captures the href of each result title, in document order.
  static const std::regex link(R"re(<a class="searchtitle" href="([^"]+)")re");
  std::vector<std::string> out;
  for (std::sregex_iterator it(body.begin(), body.end(), link), end; it != end; ++it) {
    out.push_back((*it)[1]);
  }
  return out;
}

// Every result of a search, page after page.
std::vector<std::string> allResults(uint16_t port, const std::string& field,
                                    const std::string& classId, const std::string& keyword) {
  std::vector<std::string> all;
  // Reads at most pages 1 to 19. It stops on a page with no links, on a page whose first link
  // equals the very first result (the search showed page 1 again), or after a page with fewer than
  // 20 links.
  for (int page = 1; page < 20; ++page) {
    std::vector<std::string> links = resultLinks(
        text(httpGet(port, searchAddress(field, classId, keyword, std::to_string(page)))));
    if (links.empty() || (!all.empty() && links.front() == all.front())) break;
    all.insert(all.end(), links.begin(), links.end());
    if (links.size() < 20) break;
  }
  return all;
}

// The pages of the listed articles whose column holds the word, newest first.
std::vector<std::string> expectedArticles(DemoSite& demo, const std::string& column,
                                          const std::string& word,
                                          const std::string& classes = "") {
  // Builds the expected list straight from the Article table: rows that are not deleted and are
  // passed, whose column contains the word regardless of case, optionally limited to the given
  // class ids. They are ordered newest first and turned into root-relative .html paths.
  return demo.texts(
      "SELECT '/' || filepath || '/' || filename || '.html' FROM Article WHERE Deleted = 0 AND "
      "Passed <> 0 AND instr(lower(" +
      column + "), lower('" + word + "')) > 0" +
      (classes.empty() ? "" : " AND Classid IN (" + classes + ")") +
      " ORDER BY UpdateTime DESC, ArticleID DESC");
}

TEST_F(DynamicPagesTest, SearchFindsExactlyTheArticlesThatHoldTheWord) {
  struct Case {
    const char* field;
    const char* column;
    const char* classId;
    const char* classes;
    const char* word;
  };
  // The lowercase "title" field checks that field names match regardless of case.
  for (const Case& c :
       {Case{"Title", "Title", "", "", "手机"}, Case{"Title", "Title", "", "", "奥运"},
        Case{"Title", "Title", "", "", "北京"}, Case{"title", "Title", "", "", "铁路"},
        // 新闻中心 and its three sub-classes.
        Case{"Title", "Title", "1", "1,2,3,4", "国际"}, Case{"Content", "Content", "", "", "本网"},
        Case{"Author", "Author", "", "", "方宇"}}) {
    SCOPED_TRACE(std::string(c.field) + " " + c.word);
    std::vector<std::string> expected = expectedArticles(demo(), c.column, c.word, c.classes);
    // All pages together must equal the database's list exactly, so neither a missing nor an extra
    // result passes.
    EXPECT_EQ(allResults(demo().port(), c.field, c.classId, c.word), expected);
    std::string first = text(httpGet(demo().port(), searchAddress(c.field, c.classId, c.word)));
    // The count line on page 1 shows the total across all pages.
    EXPECT_NE(first.find("共找到 <b>" + std::to_string(expected.size()) + "</b> 条信息"),
              std::string::npos);
  }
  // The keyword is marked in the titles it was found in.
  std::string body = text(httpGet(demo().port(), searchAddress("Title", "", "手机")));
  EXPECT_NE(body.find("<font color=\"red\">手机</font>"), std::string::npos);
  // Laid out in the site's function-page frame, with the site's style sheet and search box.
  EXPECT_NE(body.find("/css/style.css"), std::string::npos);
  EXPECT_NE(body.find("SearchForm"), std::string::npos);
}

TEST_F(DynamicPagesTest, SearchResultsComeTwentyAPageWithThePageBar) {
  const std::vector<std::string> expected = expectedArticles(demo(), "Content", "本网");
  // Stops here when there is only one page, because the slice below needs at least 20 results.
  ASSERT_GT(expected.size(), 20u) << "the demo needs more than one page of results";
  std::string first = text(httpGet(demo().port(), searchAddress("Content", "", "本网")));
  EXPECT_EQ(resultLinks(first), std::vector<std::string>(expected.begin(), expected.begin() + 20));
  // The next-page link keeps the keyword in its gb2312 percent form and asks for page 2.
  const std::string next = "keyword=" + queryValue("本网") + "&page=2'>下一页</a>";
  EXPECT_NE(first.find(next), std::string::npos) << first;
  // The page count, rounded up: 41 results give (41 + 19) / 20 = 3.
  const std::string last = std::to_string((expected.size() + 19) / 20);
  // Page numbers that are not pages: the first page, or the last one when beyond it.
  for (const char* page : {"-1", "0", "abc", "1e3", "99999999999999999999"}) {
    SCOPED_TRACE(page);
    // Negative, zero, non-numeric, exponent and overflowing page numbers all show page 1.
    EXPECT_EQ(resultLinks(text(httpGet(demo().port(), searchAddress("Content", "", "本网", page)))),
              resultLinks(first));
  }
  // Page 999, past the end, shows the same results as the last page.
  EXPECT_EQ(resultLinks(text(httpGet(demo().port(), searchAddress("Content", "", "本网", "999")))),
            resultLinks(text(httpGet(demo().port(), searchAddress("Content", "", "本网", last)))));
}

TEST_F(DynamicPagesTest, SearchRefusesOrEscapesBadInput) {
  // Counted before and after, to show that no input, the SQL-like ones included, changed the
  // Article table.
  const int64_t articles = demo().number("SELECT count(*) FROM Article");
  struct Case {
    std::string address;
    const char* shown;
  };
  const std::string tooLong(51, 'a');
  // Each case is an address and a fragment its page must show: empty, blank and overlong keywords,
  // an unknown field, class ids that are not one whole existing id, and keywords carrying markup
  // or a quote, whose markup must appear only escaped.
  for (const Case& c :
       {Case{searchAddress("Title", "", ""), "请输入要搜索的关键字"},
        Case{searchAddress("Title", "", "关键字"), "请输入要搜索的关键字"},
        Case{searchAddress("Title", "", "   "), "请输入要搜索的关键字"},
        Case{searchAddress("Title", "", tooLong), "关键字太长"},
        Case{searchAddress("Bogus", "", "手机"), "请选择搜索范围"},
        Case{searchAddress("Title", "1%20OR%201=1", "手机"), "所选栏目不存在"},
        Case{searchAddress("Title", "-1", "手机"), "所选栏目不存在"},
        Case{searchAddress("Title", "99999999999999999999", "手机"), "所选栏目不存在"},
        Case{searchAddress("Title", "", "<script>alert(1)</script>"),
             "“&lt;script&gt;alert(1)&lt;/script&gt;”"},
        Case{searchAddress("Title", "", "手机' OR '1'='1"), "共找到 <b>0</b>"},
        Case{searchAddress("Title", "", "\"><img src=x onerror=alert(1)>"), "&quot;&gt;&lt;img"}}) {
    SCOPED_TRACE(c.address);
    test::HttpReply reply = httpGet(demo().port(), c.address);
    EXPECT_EQ(reply.status, 200);
    std::string body = text(reply);
    EXPECT_NE(body.find(c.shown), std::string::npos) << body;
    // No case may put raw script or img markup into the page, wherever the keyword is echoed.
    EXPECT_EQ(body.find("<script>alert"), std::string::npos);
    EXPECT_EQ(body.find("<img src=x"), std::string::npos);
  }
  EXPECT_EQ(demo().number("SELECT count(*) FROM Article"), articles);
}

// The counts of a poll's answers, as one text "n1,n2,...".
std::string voteCounts(DemoSite& demo, int poll) {
  // Joins Answer1 to Answer6 of one poll with commas; at(0) throws when the poll id has no row.
  return demo
      .texts(
          "SELECT Answer1||','||Answer2||','||Answer3||','||Answer4||','||Answer5||','||"
          "Answer6 FROM Vote WHERE ID = " +
          std::to_string(poll))
      .at(0);
}

// Votes are posted as a form; extra header lines, such as a Cookie, go in headers.
test::HttpReply vote(uint16_t port, const std::string& form, const std::string& headers = "") {
  return httpPost(port, "/cgi/vote.asp", "application/x-www-form-urlencoded", form, headers);
}

TEST_F(DynamicPagesTest, AVoteIsCountedOncePerVisitor) {
  // Starts from zero counts and no recorded visitors, because the tests share the poll rows.
  demo().sql(
      "DELETE FROM VoteVisitor; UPDATE Vote SET Answer1=0, Answer2=0, Answer3=0, "
      "Answer4=0, Answer5=0, Answer6=0");
  test::HttpReply counted = vote(demo().port(), "VoteOption=2&VoteType=Single&Action=Vote&ID=1");
  EXPECT_NE(text(counted).find("投票成功"), std::string::npos) << text(counted);
  EXPECT_EQ(voteCounts(demo(), 1), "0,1,0,0,0,0");
  std::string cookie = counted.header("Set-Cookie");
  // The answer remembers the poll in a VotedPolls cookie, here poll 1 as 1=1.
  ASSERT_TRUE(cookie.starts_with("VotedPolls=1=1;")) << cookie;

  // The same browser again, and another browser from the same address.
  std::string again = text(vote(demo().port(), "VoteOption=3&Action=Vote&ID=1",
                                "Cookie: " + cookie.substr(0, cookie.find(';')) + "\r\n"));
  // The request that carries the cookie is refused for the cookie. The one without it is still
  // refused for the visitor's address, because every test request comes from the same loopback
  // address.
  EXPECT_NE(again.find("每人只能投票一次"), std::string::npos) << again;
  std::string sameAddress = text(vote(demo().port(), "VoteOption=3&Action=Vote&ID=1"));
  EXPECT_NE(sameAddress.find("网络地址已经参与过"), std::string::npos) << sameAddress;
  // Neither refused vote changed the counts.
  EXPECT_EQ(voteCounts(demo(), 1), "0,1,0,0,0,0");

  // A poll of several answers counts each one chosen.
  std::string several = text(vote(demo().port(), "VoteOption=1&VoteOption=4&Action=Vote&ID=2"));
  EXPECT_NE(several.find("投票成功"), std::string::npos) << several;
  // Options 1 and 4 are each counted once on poll 2, even from the address that already voted on
  // poll 1.
  EXPECT_EQ(voteCounts(demo(), 2), "1,0,0,1,0,0");

  // The results: counts, shares and bars, the options escaped.
  demo().sql("UPDATE Vote SET Select5 = '<b>生活</b>', Answer3 = 3 WHERE ID = 1");
  std::string shown = text(httpGet(demo().port(), "/cgi/vote.asp?ID=1&Action=Show"));
  EXPECT_NE(shown.find("您最关注哪类新闻？"), std::string::npos) << shown;
  EXPECT_NE(shown.find("国际新闻</td>"), std::string::npos);
  EXPECT_NE(shown.find("1 票</td><td class=\"votepercent\">25.0%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("3 票</td><td class=\"votepercent\">75.0%"), std::string::npos);
  EXPECT_NE(shown.find("width:75.0%"), std::string::npos);
  EXPECT_NE(shown.find("&lt;b&gt;生活&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(shown.find("共 <b>4</b> 票"), std::string::npos);
  // Sets option 5 back to plain text after the escaping check.
  demo().sql("UPDATE Vote SET Select5 = '生活休闲' WHERE ID = 1");
}

TEST_F(DynamicPagesTest, VotesThatCannotBeCountedChangeNothing) {
  // Clears the recorded visitors so that only the cases below could add one; the final count of 0
  // shows none did.
  demo().sql("DELETE FROM VoteVisitor");
  const std::string before1 = voteCounts(demo(), 1), before2 = voteCounts(demo(), 2);
  struct Case {
    std::string form;
    const char* shown;
  };
  // Poll ids that are not one whole existing id, a missing option, options out of range or not
  // plain numbers, two options on a single-answer poll, and the same option twice on poll 2 must
  // each give their message.
  for (const Case& c : {Case{"VoteOption=1&Action=Vote&ID=99", "该调查不存在"},
                        Case{"VoteOption=1&Action=Vote&ID=1%20OR%201=1", "该调查不存在"},
                        Case{"VoteOption=1&Action=Vote&ID=-1", "该调查不存在"},
                        Case{"VoteOption=1&Action=Vote&ID=99999999999999999999", "该调查不存在"},
                        Case{"Action=Vote&ID=1", "请先选择投票选项"},
                        Case{"VoteOption=6&Action=Vote&ID=1", "投票选项无效"},  // five options only
                        Case{"VoteOption=0&Action=Vote&ID=1", "投票选项无效"},
                        Case{"VoteOption=-1&Action=Vote&ID=1", "投票选项无效"},
                        Case{"VoteOption=1%20OR%201%3D1&Action=Vote&ID=1", "投票选项无效"},
                        Case{"VoteOption=Answer1%3D1000&Action=Vote&ID=1", "投票选项无效"},
                        Case{"VoteOption=1&VoteOption=2&Action=Vote&ID=1", "只能选择一个"},
                        Case{"VoteOption=2&VoteOption=2&Action=Vote&ID=2", "投票选项无效"},
                        Case{"VoteOption=%3Cscript%3E&Action=Vote&ID=2", "投票选项无效"}}) {
    SCOPED_TRACE(c.form);
    std::string body = text(vote(demo().port(), c.form));
    EXPECT_NE(body.find(c.shown), std::string::npos) << body;
    EXPECT_EQ(body.find("<script>"), std::string::npos);
  }
  // A vote by a plain link is no vote: it shows the results.
  std::string link = text(httpGet(demo().port(), "/cgi/vote.asp?ID=1&Action=Vote&VoteOption=1"));
  // A GET that carries the vote fields answers with the results page, total line included.
  EXPECT_NE(link.find("共 <b>"), std::string::npos);
  // Counts and visitor rows are just as they were before the cases.
  EXPECT_EQ(voteCounts(demo(), 1), before1);
  EXPECT_EQ(voteCounts(demo(), 2), before2);
  EXPECT_EQ(demo().number("SELECT count(*) FROM VoteVisitor"), 0);
}

// Counts the files that are finished (written and closed, or moved into place) in a folder
// while it watches.
class FolderWatch {
 public:
  // Watches only for files closed after writing and for files moved into the folder, so a page
  // written to another name and then renamed is also counted. The descriptor is non-blocking, so
  // reading stops once no event is queued.
  explicit FolderWatch(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  ~FolderWatch() { close(fd_); }
  // Drains the queued events and counts those that name the file. Events read here are consumed,
  // so a second call counts only what happened since the first.
  int finished(const std::string& name) {
    alignas(inotify_event) char buffer[8192];
    int count = 0;
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        // len is 0 for events about the watched folder itself, which carry no name.
        if (event->len > 0 && name == event->name) ++count;
        // Each record is the fixed header plus len bytes of name, padding included, so this steps
        // to the next record.
        p += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  }

 private:
  int fd_;
};

// PageNum carries the page suffix the way the list links write it, e.g. "-3.html" for page 3.
std::string onDemand(const std::string& classId, const std::string& page) {
  return "/cgi/MakeFileAndGoto.asp?Action=tohtml&CID=" + classId + "&PageNum=" + page;
}

// The bytes of a published page after the publisher's stamp line, which carries the time.
std::string withoutStamp(const std::string& page) {
  // Everything after the first newline: the stamp line differs between two publications of the
  // same page.
  return page.substr(page.find('\n') + 1);
}

TEST_F(DynamicPagesTest, AListPageBeyondThePublishedOnesIsPublishedOnDemandOnce) {
  const std::filesystem::path third = demo().www() / "news" / "index-3.html";
  ASSERT_FALSE(std::filesystem::exists(third)) << "the full run publishes two pages of 新闻中心";
  std::string second = test::readFile(demo().www() / "news" / "index-2.html");
  // Page 2 links its next page through the on-demand address, not a static file.
  EXPECT_NE(second.find("MakeFileAndGoto.asp?Action=tohtml&CID=1&PageNum=-3.html"),
            std::string::npos);

  // Visitors ask for it at the same time: all of them land on it, and it is written once.
  FolderWatch watch(demo().www() / "news");
  std::vector<std::thread> visitors;
  std::vector<test::HttpReply> replies(4);
  // Four concurrent requests for the same missing page; each thread writes only its own reply
  // slot.
  for (auto& reply : replies) {
    visitors.emplace_back([&] { reply = httpGet(demo().port(), onDemand("1", "-3.html")); });
  }
  for (auto& v : visitors) v.join();
  for (const auto& reply : replies) {
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.header("Location"), "/news/index-3.html");
  }
  ASSERT_TRUE(std::filesystem::exists(third));
  // The page was written exactly once, even though four visitors raced for it.
  EXPECT_EQ(watch.finished("index-3.html"), 1);
  // The jump box asks with "&page=": the page is there already and is not written again.
  EXPECT_EQ(httpGet(demo().port(), "/cgi/MakeFileAndGoto.asp?Action=tohtml&CID=1&page=3")
                .header("Location"),
            "/news/index-3.html");
  // Zero new events: asking with page=3 found the file already there and only redirected.
  EXPECT_EQ(watch.finished("index-3.html"), 0);
  // The server process reported no error during the race.
  EXPECT_EQ(demo().serverErrors(), "");

  // With the same settings, the page is the one a full run writes.
  demo().sql("UPDATE ArticleClass SET PublishPageNumber = 3 WHERE ClassID = 1");
  // With the class set to publish three pages, the page is removed and made again on demand, and
  // then a full publish of class 1 writes over it; both versions must match apart from the stamp
  // line.
  std::filesystem::remove(third);
  EXPECT_EQ(httpGet(demo().port(), onDemand("1", "-3.html")).status, 302);
  const std::string onDemandPage = test::readFile(third);
  demo().publish({"class", "1"});
  EXPECT_EQ(withoutStamp(test::readFile(third)), withoutStamp(onDemandPage));
  // Back to two published pages, the state the test's first check of index-3.html expects.
  demo().sql("UPDATE ArticleClass SET PublishPageNumber = 2 WHERE ClassID = 1");
}

TEST_F(DynamicPagesTest, OnDemandRequestsOutsideTheListWriteNothing) {
  // The full set of paths under www, so any file written anywhere below it shows up as a
  // difference.
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(demo().www())) {
      names.insert(e.path().string());
    }
    return names;
  };
  const std::set<std::string> before = files();
  // Pages past the third, page zero, malformed or overflowing suffixes, unknown or non-numeric
  // class ids, a path with .. and a request without Action must each answer 200 with the checked
  // text and no redirect.
  for (const std::string& address :
       {onDemand("1", "-4.html"),  // 新闻中心 has three pages
        onDemand("1", "-0.html"), onDemand("1", "--3.html"), onDemand("1", "-3.html%22"),
        onDemand("1", "-99999999999999999999.html"), onDemand("1", "abc"), onDemand("1", ""),
        onDemand("abc", "-2.html"), onDemand("-1", "-2.html"), onDemand("999", "-2.html"),
        onDemand("1%20OR%201=1", "-2.html"), onDemand("1", "-2.html/../../x"),
        std::string("/cgi/MakeFileAndGoto.asp?CID=1&PageNum=-3.html")}) {
    SCOPED_TRACE(address);
    test::HttpReply reply = httpGet(demo().port(), address);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(text(reply).find("生成页面"), std::string::npos) << text(reply);
  }
  EXPECT_EQ(files(), before);
}

// The session cookie of an answer, as a Cookie header line.
std::string sessionCookie(const test::HttpReply& reply) {
  // Keeps only name=value of Set-Cookie and returns a whole header line, ending in CRLF.
  std::string cookie = reply.header("Set-Cookie");
  return "Cookie: " + cookie.substr(0, cookie.find(';')) + "\r\n";
}

// The code of the picture last shown to the session (read from the session store).
std::string storedCode(DemoSite& demo) {
  // Takes the first four digits after a FriendSiteCode key in any session row; the test clears
  // WebSession first, so only its own session is there.
  static const std::regex code(R"(FriendSiteCode[^0-9]*([0-9]{4}))");
  for (const std::string& contents : demo.texts("SELECT Contents FROM WebSession")) {
    std::smatch m;
    if (std::regex_search(contents, m, code)) return m[1];
  }
  return "";
}

test::HttpReply apply(uint16_t port, const std::string& cookie, const std::string& name,
                      const std::string& url, const std::string& logo, const std::string& code) {
  // Every text value goes through queryValue, so the form arrives in gb2312.
  return httpPost(port, "/cgi/FriendSiteReg.asp", "application/x-www-form-urlencoded",
                  "Action=Save&SiteName=" + queryValue(name) + "&SiteUrl=" + queryValue(url) +
                      "&LogoUrl=" + queryValue(logo) + "&SiteIntro=" + queryValue("好站") +
                      "&Contact=" + queryValue("qq 12345") + "&Code=" + code,
                  cookie);
}

TEST_F(DynamicPagesTest, AFriendLinkApplicationWaitsForTheOperator) {
  // Clears sessions so that storedCode finds only the one this test starts.
  demo().sql("DELETE FROM WebSession");
  std::string form = text(httpGet(demo().port(), "/cgi/FriendSiteReg.asp"));
  EXPECT_NE(form.find("name=\"SiteUrl\""), std::string::npos) << form;
  EXPECT_NE(form.find("FriendSiteReg.asp?Action=Code"), std::string::npos);

  // Asking for the picture starts the session and stores the code the picture shows.
  test::HttpReply picture = httpGet(demo().port(), "/cgi/FriendSiteReg.asp?Action=Code");
  EXPECT_EQ(picture.header("Content-Type"), "image/png");
  EXPECT_TRUE(picture.body.starts_with("\x89PNG\r\n\x1A\n"));
  const std::string cookie = sessionCookie(picture);
  std::string code = storedCode(demo());
  ASSERT_EQ(code.size(), 4u);

  const int64_t links = demo().number("SELECT count(*) FROM FriendSite");
  // A wrong code uses the picture up; so do other faults.
  const std::string wrong = code == "0000" ? "1111" : "0000";
  EXPECT_NE(text(apply(demo().port(), cookie, "好站", "http://good.example/", "", wrong))
                .find("验证码不正确"),
            std::string::npos);
  // The right code is refused after a wrong try, because the wrong try used the stored code up.
  EXPECT_NE(text(apply(demo().port(), cookie, "好站", "http://good.example/", "", code))
                .find("验证码不正确"),
            std::string::npos);
  struct Case {
    std::string name, url, logo;
    const char* shown;
  };
  // Each case first asks for a new picture, because every failed application uses the code up, and
  // then sends the freshly stored code with one bad field.
  for (const Case& c :
       {Case{"", "http://a.example/", "", "请填写网站名称"},
        Case{"好站", "javascript:alert(1)", "", "网站地址必须"},
        Case{"好站", "ftp://a.example/", "", "网站地址必须"},
        Case{"好站", "http://", "", "网站地址必须"},
        Case{"好站", "http://a.example/' onclick='x", "", "网站地址必须"},
        Case{"好站", "http://a.example/", "data:image/png;base64,AA", "Logo地址必须"},
        Case{std::string(51, 'x'), "http://a.example/", "", "不能超过50个字"}}) {
    SCOPED_TRACE(c.url);
    httpGet(demo().port(), "/cgi/FriendSiteReg.asp?Action=Code", cookie);
    std::string body =
        text(apply(demo().port(), cookie, c.name, c.url, c.logo, storedCode(demo())));
    EXPECT_NE(body.find(c.shown), std::string::npos) << body;
  }
  // No refused application added a row.
  EXPECT_EQ(demo().number("SELECT count(*) FROM FriendSite"), links);

  // A good application: stored unapproved, markup kept as typed and shown escaped.
  httpGet(demo().port(), "/cgi/FriendSiteReg.asp?Action=Code", cookie);
  std::string saved = text(apply(demo().port(), cookie, "<b>好站</b>", "https://good.example/",
                                 "http://good.example/logo.gif", storedCode(demo())));
  EXPECT_NE(saved.find("“&lt;b&gt;好站&lt;/b&gt;”"), std::string::npos) << saved;
  // LinkType 1 and IsOK 0 are the logo link, waiting for approval, that the list command shows
  // below.
  EXPECT_EQ(demo().texts("SELECT SiteName||'|'||SiteUrl||'|'||LogoUrl||'|'||LinkType||'|'||IsOK||"
                         "'|'||Contact FROM FriendSite ORDER BY id DESC LIMIT 1"),
            std::vector<std::string>{
                "<b>好站</b>|https://good.example/|http://good.example/logo.gif|1|0|qq 12345"});
  const std::string id = demo().texts("SELECT max(id) FROM FriendSite").at(0);

  // Not shown until the operator approves it and the home page is published again.
  demo().publish({"index"});
  // The home page's friend logos are published into this script; before approval it must not name
  // the site.
  const std::filesystem::path logos = demo().www() / "js" / "friendlogo.js";
  EXPECT_EQ(test::readFile(logos).find("good.example"), std::string::npos);
  test::CommandResult listed =
      test::runVaxor({"friends", "--site", demo().folder().string(), "list"});
  EXPECT_EQ(listed.status, 0);
  // The list prints id, state, link type, name and address separated by tabs, with the new
  // application on the first line.
  EXPECT_TRUE(listed.out.starts_with(id + "\twaiting\tlogo\t<b>好站</b>\thttps://good.example/"))
      << listed.out;
  test::CommandResult approved =
      test::runVaxor({"friends", "--site", demo().folder().string(), "approve", id});
  EXPECT_EQ(approved.status, 0) << approved.err;
  demo().publish({"index"});
  // After approval and a new publish the script holds the address but not the name's raw markup.
  std::string script = toUtf8(decodeText(test::readFile(logos), "gb2312"));
  EXPECT_NE(script.find("https://good.example/"), std::string::npos) << script;
  EXPECT_EQ(script.find("<b>好站</b>"), std::string::npos) << script;

  // Rejecting deletes the row. Approving it afterwards exits with status 1 and names the id, while
  // a non-numeric id exits with status 2.
  EXPECT_EQ(test::runVaxor({"friends", "--site", demo().folder().string(), "reject", id}).status,
            0);
  EXPECT_EQ(demo().number("SELECT count(*) FROM FriendSite WHERE id = " + id), 0);
  test::CommandResult missing =
      test::runVaxor({"friends", "--site", demo().folder().string(), "approve", id});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("there is no friend link " + id), std::string::npos);
  EXPECT_EQ(test::runVaxor({"friends", "--site", demo().folder().string(), "approve", "x"}).status,
            2);
  // Publishes the home page once more, after the row was deleted.
  demo().publish({"index"});
}

}  // namespace
}  // namespace vaxor
