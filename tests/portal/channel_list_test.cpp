// The portal's channel lists through vaxor.MySelf: the previews and modules of every channel
// read from real channel databases, the rows a module addition writes, the body of a stored
// module, and request values that must change nothing they do not own.

#include <gtest/gtest.h>

#include <map>

#include "host/db/create_database.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "member/md5.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using Values = std::map<std::u16string, std::u16string>;

// Reads a channel database schema script from the source tree's sql folder.
std::string readSql(const char* name) {
  return readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / name);
}

std::string n(int i) { return std::to_string(i); }

// Even-numbered entries have titles longer than any cut length.
std::string houseName(int id) {
  // Odd ids take the short name and even ids the long one, so a newest-first listing alternates
  // cut and whole titles.
  return id % 2 ? "金陵花园" + n(id) + "栋" : "紫金山庄国际公寓小区第" + n(id) + "号楼";
}

// Eight entries that every search of the tests finds, and one that none does.
std::string houseRows() {
  std::string sql;
  for (int id = 1; id <= 8; ++id) {
    sql += "INSERT INTO house_new (house_name, House_lx, Province, City, qy, Walltime) VALUES ('" +
           houseName(id) + "', '住宅', '江苏', '南京市', '鼓楼区', '现房');";
  }
  // Each trade table gets nine rows. The ninth carries a different pass value that the searches
  // exclude, so every table yields ids 1 to 8, like house_new.
  for (const char* table : {"house_sell", "house_buy", "house_hack", "house_hire"}) {
    for (int id = 1; id <= 9; ++id) {
      sql += std::string("INSERT INTO ") + table +
             " (house_name, Address, wylx, hx, zj, Province, City, qy, pass) VALUES ('" +
             houseName(id) + "', '中山路" + n(id) + "号', '住宅', '" +
             (id % 2 ? "二室一厅" : "二房一厅") + "', '50-80万', '江苏', '南京市', '鼓楼区', '" +
             (id == 9 ? "否" : "是") + "');";
    }
  }
  return sql;
}

std::string loveRows() {
  std::string sql;
  // Eight members of each sex, alike apart from name and sex, so the dating searches find all
  // eight.
  for (const char* sex : {"男", "女"}) {
    for (int i = 1; i <= 8; ++i) {
      sql += std::string("INSERT INTO love_main (username, Sex, birthday, pro, city, height_, "
                         "weight_, lb, photo_d, photo_d_flag) VALUES ('") +
             sex + n(i) + "', '" + sex + "', '1980-05-01', '江苏', '南京市', 175, 60, 1, 'p.jpg', 1);";
    }
  }
  return sql;
}

std::string jobRows() {
  std::string sql;
  for (int id = 1; id <= 8; ++id) {
    sql += "INSERT INTO zp (job, zpclass, trade, zhineng, gzdd, city, yz, state) VALUES ('职位" +
           n(id) + "', '1', 'IT/互联网', '01', '江苏', '南京市', 1, 1);";
  }
  return sql;
}

const Values kPlace = {{u"Province", u"江苏省"}, {u"City", u"南京市"}, {u"Area", u"鼓楼区"}};

// Takes values by copy and adds or overrides the pairs of more, so shared constants such as kPlace
// stay untouched.
Values with(Values values, const Values& more) {
  for (const auto& [k, v] : more) values[k] = v;
  return values;
}

// The sell search of model 92; the empty layout and price values still let all eight sell rows
// match.
const Values kSell = with(kPlace, {{u"Config", u"house_esf"}, {u"modelid", u"92"},
                                   {u"House_lx", u"住宅"}, {u"House_hx", u""},
                                   {u"House_zj", u""}, {u"Channel_sb", u"house_sell"}});

class ChannelList : public ::testing::Test {
 protected:
  ChannelList() {
    userId = m.addMember(u"lisi", u"secret12");
    other = m.addMember(u"wangwu", u"secret12");
    // Model 94's more link is a javascript: address, which the dating check expects to turn into
    // an empty window.open. UserPageCon row 7 belongs to the other member and must survive every
    // test unchanged.
    m.site().sql(
        "INSERT INTO modelcode (modelid, modelname, classid, layoutpath, morelink, isChannel) "
        "VALUES (91, '新楼盘', 90, '/User/Channel/newhouse.htm', 'http://house.example.com/new.asp', 1),"
        "(92, '二手房', 90, '/User/Channel/esf.htm', 'http://House.example.com/Buy_List.asp', 1),"
        "(93, '房屋租赁', 90, '/User/Channel/zf.htm', 'http://house.example.com/hack_list.asp', 1),"
        "(94, '缘分天空', 90, '/User/Channel/love.htm', 'javascript:alert(1)', 1),"
        "(95, '招聘信息', 90, '/User/Channel/job.htm', 'http://job.example.com/list.asp', 1);"
        "INSERT INTO UserPageCon (ID, UserID, PageNum, PageContent, PageTime) VALUES (7, " +
        n(other) + ", 2, 'x$|$92$|$config=house_esf', '2008-01-01 00:00:00')");
    // The channel databases sit in a channels folder below the site, which TstrCon names. With qz
    // empty here they open; a nonempty qz later makes them fail to open.
    const auto folder = m.site().folder() / "channels";
    std::filesystem::create_directories(folder);
    db::createDatabase(folder / "House.db", readSql("channel_house.sql") + houseRows());
    db::createDatabase(folder / "Love.db", readSql("channel_love.sql") + loveRows());
    db::createDatabase(folder / "Job.db", readSql("channel_job.sql") + jobRows());
    m.session().set(u"VBUserID", Variant(int32_t(userId)));
    m.session().set(u"TstrCon", Variant(u"Driver=SQLite;Folder=channels"));
    m.session().set(u"qz", Variant(u""));
  }

  // A new request of the member's browser, with the channel sites and the current page.
  void newRequest(const Values& query, std::u16string_view page = u"2") {
    m.newRequest();
    m.page().application().set(u"HouseSiteUrl", Variant(u"http://house.example.com/"));
    m.page().application().set(u"LoveSiteUrl", Variant(u"http://love.example.com/"));
    m.page().application().set(u"JobSiteUrl", Variant(u"http://job.example.com/"));
    for (const auto& [k, v] : query) m.request().query.set(k, Variant(v));
    // The current page number comes from the JXUserPage cookie, not from the query.
    m.request().setCookie(u"JXUserPage").value = std::u16string(page);
  }

  MemberAnswer show(const Values& query, std::u16string_view page = u"2") {
    newRequest(query, page);
    return m.run(u"ShowChannel");
  }

  // Every module row as "UserID|PageNum|ID|PageContent", in insertion order.
  std::vector<std::string> modules() {
    std::vector<std::string> rows;
    db::Recordset rs;
    // Ordering by rowid gives insertion order, which the checks of new rows depend on.
    rs.open(u"select * from UserPageCon order by rowid", m.site().connection());
    for (; !rs.eof(); rs.moveNext()) {
      rows.push_back(u8(rt::text(rs.field(u"UserID")) + u"|" + rt::text(rs.field(u"PageNum")) +
                        u"|" + rt::text(rs.field(u"ID")) + u"|" +
                        rt::text(rs.field(u"PageContent"))));
    }
    rs.close();
    return rows;
  }

  // The box id is the prefix plus the short md5 of the key base, quoted so it can go straight into
  // a script call.
  static std::u16string boxKey(const std::u16string& prefix, const std::u16string& keyBase) {
    return u"'" + prefix + u"_" + member::md5Short(keyBase) + u"'";
  }

  // The URL-encoded place and type values are joined by underscores. The empty layout and price
  // values leave the "___" run, and the underscore inside house_sell is encoded as %5F.
  static std::u16string sellKeyBase() {
    return urlEncode(u"江苏省") + u"_" + urlEncode(u"南京市") + u"_" + urlEncode(u"鼓楼区") + u"_" +
           urlEncode(u"住宅") + u"___house%5Fsell";
  }

  // The six newest sell entries as listed, titles cut or whole.
  static std::string sellItems(bool whole) {
    std::string items;
    // Ids 8 down to 3 are the six newest, numbered 1 to 6. With whole false, even ids (the long
    // names) are cut after their number and given "...", while odd ids stay whole.
    for (int id = 8, k = 1; id >= 3; --id, ++k) {
      std::string title = houseName(id);
      std::string shown = whole || id % 2 ? title : "紫金山庄国际公寓小区第" + n(id) + "...";
      items += "<a href='http://house.example.com/sub_sell.asp?id=" + n(id) + "' title='" + title +
               "' target=_blank>" + n(k) + ". " + shown + "</a><br>";
    }
    return items;
  }

  MemberSite m;
  int userId = 0;
  int other = 0;
};

TEST_F(ChannelList, APreviewListsTheSixNewestWithTheAddButton) {
  MemberAnswer answer = show(kSell);
  const std::u16string encoded =
      u"config=house_esf&action=depage&Province=" + urlEncode(u"江苏省") + u"&City=" +
      urlEncode(u"南京市") + u"&Area=" + urlEncode(u"鼓楼区") + u"&House_lx=" + urlEncode(u"住宅") +
      u"&House_hx=&House_zj=&Channel_sb=house%5Fsell";
  EXPECT_EQ(u8(answer.body),
            sellItems(false) +
                "<br>&nbsp;&nbsp;&nbsp;&nbsp;<input type='button' class='bt' value=' 添 加 ' "
                "onclick=\"depage('Channel/ChannelSearch.asp?modelid=92&" + u8(encoded) + "'," +
                u8(boxKey(u"bodybar_92sell", sellKeyBase())) +
                ")\">&nbsp;&nbsp;<input type='button' class='bt' value=' 全 部 ' "
                "onclick=\"onclick=window.open('http://house.example.com/sell_list.asp');\">");
  // The only row is the other member's: a preview without action writes nothing.
  EXPECT_EQ(modules().size(), 1u) << "a preview adds nothing";
}

TEST_F(ChannelList, AddingStoresTheSearchOnTheCurrentPageAndShowsWholeTitles) {
  // Spaces around depage are ignored, so this still counts as an addition.
  MemberAnswer answer = show(with(kSell, {{u"action", u" depage "}}));
  // The stored search keeps its values in plain text, not URL-encoded, unlike the preview's button
  // link.
  const std::string stored =
      "config=house_esf&action=depage&Province=江苏省&City=南京市&Area=鼓楼区&House_lx=住宅"
      "&House_hx=&House_zj=&Channel_sb=house_sell";
  const std::string key = u8(boxKey(u"bodybar_92sell", sellKeyBase()));
  EXPECT_EQ(u8(answer.body),
            "<div id='mainbodyhead'><div id='tx'>二手房—出售 江苏省 南京市 鼓楼区 住宅</div>"
            "<div id='ima'><a class=\"hrefline\" onclick=\"gbdiv(" + key +
                ",1)\"><img src='images/close.gif' border=0 alt='删除'></a></div></div>"
                "<div id='mainbodycontent'>" + sellItems(true) +
                "<br>&nbsp;&nbsp;<a href=http://house.example.com/sell_list.asp "
                "target='_blank'>读取全部</a></div>");
  // A second addition stores a second identical row. The member's rows are numbered 1 and 2 even
  // though the other member's row 7 already exists.
  show(with(kSell, {{u"action", u"depage"}}));
  // PageContent is the heading, the model id and the stored search, joined by $|$.
  const std::string content = "二手房—出售 江苏省 南京市 鼓楼区 住宅$|$92$|$" + stored;
  EXPECT_EQ(modules(), (std::vector<std::string>{
                           n(other) + "|2|7|x$|$92$|$config=house_esf",
                           n(userId) + "|2|1|" + content,
                           n(userId) + "|2|2|" + content,
                       }));

  // The module area draws the stored module with "shownow" 1: the same entries, the box closed,
  // nothing added.
  EXPECT_EQ(u8(show(with(kSell, {{u"action", u"depage"}, {u"shownow", u"1"}})).body),
            sellItems(true) +
                "<br>&nbsp;&nbsp;<a href=http://house.example.com/sell_list.asp "
                "target='_blank'>读取全部</a></div></div>");
  // With shownow the stored module is only drawn, so the row count stays at three.
  EXPECT_EQ(modules().size(), 3u);
}

TEST_F(ChannelList, EveryChannelListsItsSixNewest) {
  struct Case {
    const char* config;
    Values values;
    const char* newest;  // the link of the first entry
    const char* sixth;
  };
  const Case cases[] = {
      {"house_spf", with(kPlace, {{u"Config", u"house_spf"}, {u"modelid", u"91"}, {u"House_lx", u"住宅"}}),
       "http://house.example.com/sub_newhouse.asp?id=8", "sub_newhouse.asp?id=3'"},
      {"house_esf buy", with(kSell, {{u"Channel_sb", u"house_buy"}}),
       "http://house.example.com/sub_buy.asp?id=8' title='中山路8号'", "sub_buy.asp?id=3'"},
      {"house_zf hack", with(kSell, {{u"Config", u"house_zf"}, {u"modelid", u"93"}, {u"House_hx", u"二室一厅"}, {u"Channel_sb", u"house_hack"}}),
       "http://house.example.com/sub_hack.asp?id=8' title='紫金山庄国际公寓小区第8号楼'", "sub_hack.asp?id=3'"},
      {"house_zf hire", with(kSell, {{u"Config", u"house_zf"}, {u"modelid", u"93"}, {u"Channel_sb", u"house_hire"}}),
       "http://house.example.com/sub_hire.asp?id=8' title='中山路8号'", "sub_hire.asp?id=3'"},
      {"love_boy", with(kPlace, {{u"Config", u"love_boy"}, {u"modelid", u"94"}, {u"startage", u"20"}, {u"stopage", u"30"}, {u"height_", u"170"}, {u"lb", u"1_恋爱"}, {u"photo_d", u"1_有照片"}}),
       "http://love.example.com/user_detail.asp?username=男8' title='男8 南京市 175CM 60KG'",
       "username=男3'"},
      {"love_girl", with(kPlace, {{u"Config", u"love_girl"}, {u"modelid", u"94"}, {u"startage", u"20"}, {u"stopage", u"30"}, {u"photo_d", u"0"}}),
       "http://love.example.com/user_detail.asp?username=女8'", "username=女3'"},
      {"job_work", with(kPlace, {{u"Config", u"job_work"}, {u"modelid", u"95"}, {u"hy", u"IT"}, {u"zn", u"01_技术"}, {u"zpclass", u"1_全职"}}),
       "http://job.example.com/Company/CompanyJob.asp?JobID=8' title='职位8'", "JobID=3'"},
  };
  for (const Case& c : cases) {
    std::string body = u8(show(c.values).body);
    // Only entry links start with "<a href='"; the buttons and the read-all link use other markup
    // and are not counted.
    std::size_t links = 0;
    for (std::size_t at = body.find("<a href='"); at != std::string::npos;
         at = body.find("<a href='", at + 1)) {
      ++links;
    }
    EXPECT_EQ(links, 6u) << c.config << ": " << body;
    EXPECT_TRUE(body.starts_with(std::string("<a href='") + c.newest)) << c.config << ": " << body;
    // The sixth entry's link, ending at id 3, must be followed directly by its title attribute.
    EXPECT_NE(body.find(std::string(c.sixth) + " title="), std::string::npos) << c.config;
    EXPECT_NE(body.find(">6. "), std::string::npos) << c.config;
  }
  // Dating titles are cut at 14, and a more link that is no web address opens nothing.
  std::string love = u8(show(cases[4].values).body);
  // "男8 南京市 175CM 60KG" is cut to its first 14 characters, "男8 南京市 175CM 6", followed by "...".
  EXPECT_NE(love.find(">1. 男8 南京市 175CM 6...</a>"), std::string::npos) << love;
  // The javascript: more link of model 94 becomes an empty window.open argument.
  EXPECT_NE(love.find("window.open('');"), std::string::npos) << love;
}

TEST_F(ChannelList, NothingFoundNoChannelOrNoMember) {
  // A search that finds nothing still adds its module; the answer is only the message.
  EXPECT_EQ(u8(show(with(kSell, {{u"action", u"depage"}, {u"House_lx", u"别墅"}})).body),
            "没有查询到相关信息！");
  // The other member's row plus the one stored by the search that found nothing.
  EXPECT_EQ(modules().size(), 2u);
  // A stored module that finds nothing closes the box it was drawn into.
  EXPECT_EQ(u8(show(with(kSell, {{u"action", u"depage"}, {u"shownow", u"1"}, {u"House_lx", u"别墅"}})).body),
            "没有查询到相关信息！</div></div>");

  // An unknown Config answers nothing.
  EXPECT_EQ(show(with(kSell, {{u"Config", u"house_new"}})).body, u"");
  m.session().set(u"VBUserID", Variant(u""));
  // Without a member id the addition answers nothing and stores nothing, so the count stays at
  // two.
  EXPECT_EQ(show(with(kSell, {{u"action", u"depage"}})).body, u"");
  EXPECT_EQ(modules().size(), 2u);

  // A channel database that does not open ends the answer with the channel message.
  m.session().set(u"VBUserID", Variant(int32_t(userId)));
  m.session().set(u"qz", Variant(u"_gone"));
  MemberAnswer gone = show(kSell);
  // The failed connection ends the answer instead of returning a list.
  EXPECT_TRUE(gone.ended);
  EXPECT_EQ(u8(gone.body), "<font color=blue size=2>频道数据库连接错误，请检查数据库连接！</font>");

  // ChannelConn opens only the three channel databases.
  newRequest({});
  // A relative path leading out of the channels folder is refused with InvalidCall.
  std::vector<Variant> args{Variant(u"../site")};
  try {
    m.self().invoke(u"ChannelConn", CallKind::Method, args);
    ADD_FAILURE() << "a database outside the channels was opened";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::InvalidCall);
  }
}

TEST_F(ChannelList, StoredValuesAreEscapedWhereTheyAreWritten) {
  // Inserted directly into the love database so that a stored name carries markup and both quote
  // characters.
  db::Connection conn;
  conn.setSiteFolder(m.site().folder());
  conn.open(u"Driver=SQLite;Database=channels/Love.db");
  conn.execute(u"INSERT INTO love_main (username, Sex, birthday, pro, city, height_, weight_, lb, "
               u"photo_d, photo_d_flag) VALUES ('<script>x</script>''\"', '男', '1980-05-01', "
               u"'江苏', '南京市', 175, 60, 1, 'p.jpg', 1)");
  conn.close();
  std::string body = u8(show(with(kPlace, {{u"Config", u"love_boy"}, {u"modelid", u"94"},
                                           {u"startage", u"20"}, {u"stopage", u"30"},
                                           {u"lb", u"1_<b>恋爱"}, {u"photo_d", u"1_有照片"},
                                           {u"action", u"depage"}})).body);
  // Neither the stored name nor the lb value from the request reaches the page as markup.
  EXPECT_EQ(body.find("<script>"), std::string::npos) << body;
  EXPECT_EQ(body.find("<b>"), std::string::npos) << body;
  // In the href and title attributes both quote characters become references. In the link text
  // only < and > are escaped and the quotes stay literal.
  EXPECT_NE(body.find("<a href='http://love.example.com/user_detail.asp?username=&lt;script&gt;x"
                      "&lt;/script&gt;&#39;&quot;' title='&lt;script&gt;x&lt;/script&gt;&#39;&quot; "
                      "南京市 175CM 60KG' target=_blank>1. &lt;script&gt;x&lt;/script&gt;'\" 南京市 "
                      "175CM 60KG</a>"),
            std::string::npos)
      << body;
  // The heading shows the part of lb after its underscore, with the markup escaped.
  EXPECT_NE(body.find("<div id='tx'>交友之缘分天空 江苏省 南京市 鼓楼区 20岁-30岁 &lt;b&gt;恋爱 "
                      "有照片</div>"),
            std::string::npos)
      << body;
}

// Each value of the request in turn carries each payload; whatever is answered or refused, no
// row changes that the request does not own, and the member's own rows stay well formed.
TEST_F(ChannelList, InjectionCorpusChangesNothingElse) {
  // Quote breaks, statement separators, LIKE wildcards, the $|$ separator of stored rows, and
  // query pieces that try to change modelid or Config. Also markup, and numbers in exponent,
  // negative and overflowing form.
  const std::u16string payloads[] = {
      u"' or '1'='1",           u"1 or 1=1",
      u"1; delete from UserPageCon", u"]; drop table house_sell; --",
      u"%",                      u"_",
      u"$|$99$|$config=job_work", u"a&modelid=1&Config=job_work",
      u"<script>alert(1)</script>", u"1e3",
      u"-1",                     u"9999999999999999999",
  };
  const Values dating = with(kPlace, {{u"Config", u"love_girl"}, {u"modelid", u"94"},
                                      {u"startage", u"20"}, {u"stopage", u"30"},
                                      {u"height_", u"150"}, {u"lb", u"1_x"}, {u"photo_d", u"1_y"}});
  const Values job = with(kPlace, {{u"Config", u"job_work"}, {u"modelid", u"95"}, {u"hy", u"IT"},
                                   {u"zn", u"01_a"}, {u"zpclass", u"1_b"}});
  struct Target {
    const Values* base;
    std::u16string name;
  };
  std::vector<Target> targets;
  // Every value the sell search reads, plus the page cookie, which is fed through newRequest
  // instead of the query.
  for (const char16_t* name : {u"Config", u"modelid", u"Province", u"City", u"Area", u"House_lx",
                               u"House_hx", u"House_zj", u"Channel_sb", u"action", u"shownow",
                               u"JXUserPage"}) {
    targets.push_back({&kSell, name});
  }
  for (const char16_t* name : {u"startage", u"stopage", u"height_", u"lb", u"photo_d"}) {
    targets.push_back({&dating, name});
  }
  for (const char16_t* name : {u"hy", u"zn", u"zpclass"}) targets.push_back({&job, name});

  // Counts the rows of every channel table in each database. A table a database lacks throws and
  // is skipped, so the string records all three databases.
  auto channelRows = [&] {
    db::Connection conn;
    conn.setSiteFolder(m.site().folder());
    std::string all;
    for (const char* database : {"House", "Love", "Job"}) {
      conn.open(u"Driver=SQLite;Folder=channels;Database=" + fromUtf8(database));
      for (const char* table : {"house_new", "house_sell", "house_buy", "house_hack",
                                "house_hire", "love_main", "zp"}) {
        try {
          db::Recordset rs;
          rs.open(u"select count(*) from " + fromUtf8(table), conn);
          all += std::string(table) + "=" + u8(rt::text(rs.field(0))) + " ";
          rs.close();
        } catch (const ScriptError&) {
        }
      }
      conn.close();
    }
    return all;
  };
  const std::string channelsBefore = channelRows();
  // In rowid order the first row is the other member's, inserted by the fixture.
  const std::string otherRow = modules().front();
  // The other member's UserPage column must also stay as it was.
  const std::u16string otherPages = rt::text(m.column(u"wangwu", u"UserPage"));

  for (const Target& target : targets) {
    for (const std::u16string& payload : payloads) {
      Values query = with(*target.base, {{u"action", u"depage"}});
      std::u16string page = u"2";
      if (target.name == u"JXUserPage") {
        page = payload;
      } else {
        query[target.name] = payload;
      }
      std::string body;
      // A ScriptError counts as a refusal, and the row checks below still run.
      try {
        body = u8(show(query, page).body);
      } catch (const ScriptError&) {
        // Refused before anything was written.
      }
      const std::string what = u8(target.name) + " = " + u8(payload);
      EXPECT_EQ(body.find("<script>"), std::string::npos) << what;
      std::vector<std::string> rows = modules();
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.front(), otherRow) << what;
      // Every later row must be the member's own, have three $|$ parts, and name one of the three
      // model ids with a matching config prefix. It must also hold the fixed number of &-separated
      // pairs for its channel: 9 for house, 10 for dating, 8 for jobs. A payload that smuggled &
      // or $|$ into the stored text would change these counts.
      for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].starts_with(n(userId) + "|")) << what << ": " << rows[i];
        std::vector<std::u16string> parts = rt::Split(fromUtf8(rows[i]), u"$|$");
        ASSERT_EQ(parts.size(), 3u) << what << ": " << rows[i];
        EXPECT_TRUE(parts[1] == u"92" || parts[1] == u"94" || parts[1] == u"95") << rows[i];
        EXPECT_TRUE(parts[2].starts_with(u"config=house_esf&action=depage&") ||
                    parts[2].starts_with(u"config=love_girl&action=depage&") ||
                    parts[2].starts_with(u"config=job_work&action=depage&"))
            << rows[i];
        EXPECT_EQ(rt::Split(parts[2], u"&").size(),
                  parts[2].starts_with(u"config=house") ? 9u
                  : parts[2].starts_with(u"config=love") ? 10u
                                                          : 8u)
            << rows[i];
      }
    }
  }
  // No payload changed the row count of any channel table.
  EXPECT_EQ(channelRows(), channelsBefore);
  EXPECT_EQ(rt::text(m.column(u"wangwu", u"UserPage")), otherPages);
}

}  // namespace
}  // namespace vaxor::test
