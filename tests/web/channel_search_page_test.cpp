// The portal's channel search page over HTTP: the signed-in member's search becomes a module of
// the current page; the channel databases are the ones the site's settings name.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/db/create_database.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "member/secrets.h"
#include "tests/support/http_client.h"
#include "tests/support/text.h"
#include "tests/support/web_site_fixture.h"

namespace vaxor::test {
namespace {

// Reads a script from the sql folder of the source tree that VAXOR_SOURCE_DIR names.
std::string readSql(const char* name) {
  return readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sql" / name);
}

// Session values every page starts with: TstrCon points the channel databases at the channels
// folder, which the test fills below. The application value JobSiteUrl uses the same host as the
// links the test expects.
WebSiteFixtureOptions channelSite() {
  WebSiteFixtureOptions options;
  options.sessionStart.set(u"TstrCon", Variant(u"Driver=SQLite;Folder=channels"));
  options.sessionStart.set(u"qz", Variant(u""));
  options.applicationStart.set(u"JobSiteUrl", Variant(u"http://job.example.com/"));
  return options;
}

// Signs 张三 in through the login page and returns the request's Cookie header for later pages.
std::string signIn(WebSiteFixture& web) {
  // Fetching the code picture starts a session; its Set-Cookie header is cut at the first ';' so
  // that only name=value is kept.
  HttpReply picture = httpGet(web.port(), "/User/Inc/Code.asp");
  std::string session = picture.header("Set-Cookie");
  session = session.substr(0, session.find(';'));
  // The session row's Contents is parsed as JSON, an array of entries whose first item is a key
  // and whose third item is the value; the entry keyed Code holds the code the picture showed.
  db::Recordset rs;
  rs.open(u"SELECT Contents FROM WebSession WHERE SessionID=" +
              db::sqlTextLiteral(fromUtf8(session.substr(session.find('=') + 1))),
          web.site().connection());
  std::string code;
  for (const auto& entry : nlohmann::json::parse(u8(rt::text(rs.field(u"Contents"))))) {
    if (entry[0] == "Code") code = entry[2].get<std::string>();
  }
  rs.close();
  // The user name is sent as %u escapes of its two characters, and the password matches the hash
  // the test inserts into [User].
  HttpReply login = httpPost(web.port(), "/User/UserCheck.asp?action=checkuser",
                             "application/x-www-form-urlencoded",
                             "UserName=%u5F20%u4E09&Password=secret12&Code=" + code,
                             "Cookie: " + session + "\r\n");
  std::string member = login.header("Set-Cookie");
  EXPECT_TRUE(member.starts_with("ZORive=")) << member;
  // The returned header line carries both the session cookie and the member cookie ZORive, each as
  // name=value.
  return "Cookie: " + session + "; " + member.substr(0, member.find(';'));
}

TEST(ChannelSearchPage, AddsTheMembersSearchToItsCurrentPage) {
  WebSiteFixture web(channelSite());
  // Member and portal schemas come first, then one member whose UserPage lists two pages, and one
  // channel module with id 95, which the search addresses through modelid.
  web.site().sql(readSql("member.sql") + readSql("portal.sql"));
  web.site().sql(u8(u"INSERT INTO [User] (UserName, Password, Question, Answer, UserDomain, Email, "
                    u"UserPage) VALUES ('张三', " + db::sqlTextLiteral(member::hashSecret(u"secret12")) +
                    u", 'q', 'a', 'zhangsan', 'z@example.com', '|新建页1§1|新建页2§3');"
                    u"INSERT INTO modelcode (modelid, modelname, classid, layoutpath, morelink, "
                    u"isChannel) VALUES (95, '招聘信息', 90, '/User/Channel/job.htm', "
                    u"'http://job.example.com/list.asp', 1)"));
  // Job.db is created in the folder that TstrCon names, with one open posting in the searched
  // class and region.
  std::filesystem::create_directories(web.site().folder() / "channels");
  db::createDatabase(web.site().folder() / "channels" / "Job.db",
                     readSql("channel_job.sql") +
                         "INSERT INTO zp (job, zpclass, trade, zhineng, gzdd, city, yz, state) "
                         "VALUES ('网站编辑', '1', '媒体', '02', '江苏', '南京市', 1, 1);");

  const std::string search =
      "/User/Channel/ChannelSearch.asp?Config=job_work&modelid=95&Province=" +
      u8(urlEncode(u"江苏省")) + "&City=" + u8(urlEncode(u"城市")) + "&Area=" +
      u8(urlEncode(u"区县")) + "&hy=&zn=&zpclass=1_" + u8(urlEncode(u"全职"));
  // Nobody signed in: no answer, nothing added.
  HttpReply visitor = httpGet(web.port(), search + "&action=depage");
  EXPECT_EQ(visitor.status, 200);
  EXPECT_EQ(visitor.body, "");

  const std::string cookies = signIn(web);
  // Without action=depage the page only previews results; the single posting inserted above is the
  // first link.
  HttpReply preview = httpGet(web.port(), search, cookies + "\r\n");
  ASSERT_EQ(preview.status, 200);
  std::string text = u8(decodeText(preview.body, "gb2312"));
  EXPECT_TRUE(text.starts_with("<a href='http://job.example.com/Company/CompanyJob.asp?JobID=1' "
                               "title='网站编辑' target=_blank>1. 网站编辑</a><br>"))
      << text;

  // JXUserPage=3 picks which of the member's pages receives the module; the PageNum stored below
  // must match it.
  HttpReply added = httpGet(web.port(), search + "&action=depage",
                            cookies + "; JXUserPage=3\r\n");
  text = u8(decodeText(added.body, "gb2312"));
  EXPECT_TRUE(text.starts_with("<div id='mainbodyhead'><div id='tx'>人才之招聘信息 江苏省   全职"
                               "</div>"))
      << text;
  db::Recordset rs;
  rs.open(u"SELECT * FROM UserPageCon", web.site().connection());
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rt::text(rs.field(u"PageNum")), u"3");
  // PageContent joins the title, the model id and the search's query with "$|$"; the query is
  // rebuilt with config and action first and its values decoded.
  EXPECT_EQ(u8(rt::text(rs.field(u"PageContent"))),
            "人才之招聘信息 江苏省   全职$|$95$|$config=job_work&action=depage&Province=江苏省"
            "&City=城市&Area=区县&hy=&zn=&zpclass=1_全职");
  rs.close();
  // No page logged an error during the whole exchange.
  EXPECT_TRUE(web.errors().empty());
}

}  // namespace
}  // namespace vaxor::test
