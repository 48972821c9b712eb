// Hostile values in every field of every member form: nothing in the database changes but the
// row the request means, and whatever is stored comes back escaped on the pages that show it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/html_balance.h"
#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using Form = std::map<std::u16string, std::u16string>;

// Each value is tried in every field: quotes and SQL, markup that breaks out of an attribute, a
// header line break, 5000 CJK characters, and an unpaired surrogate unit followed by other code
// points.
const std::vector<std::u16string>& corpus() {
  static const std::vector<std::u16string> values = {
      u"x'; DROP TABLE [User];-- ' OR '1'='1 /* c */",
      u"<script>alert(1)</script>\" onmouseover=\"alert(1)'",
      u"a\r\nSet-Cookie: x=1",
      std::u16string(5000, u'长'),
      u"\xD800\uFFFD\u0100",
  };
  return values;
}

// Markup that must never reach a page as it was typed.
bool showsRaw(std::u16string_view page) {
  // Looks only for the two markup fragments from the corpus, so escaped forms such as
  // &lt;script&gt; do not match.
  return page.find(u"<script>alert(1)") != std::u16string_view::npos ||
         page.find(u"\" onmouseover=\"alert(1)") != std::u16string_view::npos;
}

// Every row of the member table except `except`'s, and the schema, as text.
std::string snapshot(MemberSite& m, std::u16string_view except) {
  // Reads the site's database file through SQLite directly, not through the site's connection.
  sqlite3* db = nullptr;
  sqlite3_open(m.site().databaseFile().c_str(), &db);
  std::string out;
  // "?1 IS NOT NULL" gives the schema query a parameter, so both statements bind the same one; a
  // text binding is never NULL, so every schema row is listed.
  for (const char* sql : {"SELECT type, name, sql FROM sqlite_master WHERE ?1 IS NOT NULL ORDER BY name",
                          "SELECT * FROM [User] WHERE UserName <> ?1 ORDER BY UserID"}) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string name = toUtf8(except);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since name is destroyed at the end of each
    // loop pass.
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        auto text = sqlite3_column_text(stmt, i);
        // Every column is read as text; a NULL column is written as "<null>" so it differs from an
        // empty string, and "|" and newlines keep columns and rows apart.
        out += text ? reinterpret_cast<const char*>(text) : "<null>";
        out += "|";
      }
      out += "\n";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

// Runs a request that may refuse (ending the page) or raise for a value that is no date.
MemberAnswer attempt(MemberSite& m, std::u16string_view method, std::u16string_view action,
                     const Form& form) {
  // A ScriptError becomes an ended answer with the body "(raised)", so the loop goes on and the
  // snapshot alone decides whether the database kept its rows.
  try {
    return m.post(method, action, form);
  } catch (const ScriptError&) {
    return MemberAnswer{u"(raised)", std::nullopt, true};
  }
}

TEST(MemberInjection, RegistrationFields) {
  MemberSite m;
  m.addMember(u"bystander", u"secret12");
  // No member has this name, so the snapshot covers every row, the bystander's included.
  const std::string before = snapshot(m, u"\x01");
  int n = 0;
  for (const auto& [field, good] : MemberSite::goodRegistration()) {
    for (const std::u16string& value : corpus()) {
      // A fresh name per attempt (inj1, inj2 and so on) fills both UserName and UserDomain, so no
      // attempt collides with an earlier one; the field under test then overwrites its entry.
      std::u16string name = u"inj" + rt::CStr(Variant(++n));
      Form form = MemberSite::goodRegistration();
      form[u"UserName"] = name;
      form[u"UserDomain"] = name;
      form[field] = value;
      // The row left out of the comparison is the new member's, found under the hostile value
      // itself when that value is the name.
      std::u16string stored = field == u"UserName" ? value : name;
      // Each attempt spends the session code, so a new one is issued before every post.
      m.code();
      attempt(m, u"UserReg", u"saveuser", form);
      // Only the new member's row may differ from the first snapshot; the schema and the
      // bystander's row must not change.
      EXPECT_EQ(snapshot(m, stored), before) << u8(field) << "=" << u8(value);
      // A refused registration stores nothing, so there is no profile to show.
      if (m.column(stored, u"UserID").isEmpty()) continue;
      // The profile page of the new member shows what was stored, escaped.
      m.session().set(u"VBUserID", m.column(stored, u"UserID"));
      std::u16string page = m.post(u"UserMod", u"", {}).body;
      EXPECT_FALSE(showsRaw(page)) << u8(field) << "=" << u8(value);
      auto problems = checkHtmlBalance(toUtf8(page));
      EXPECT_TRUE(problems.empty()) << u8(field) << "=" << u8(value) << "\n" << describe(problems);
      // Deletes every new member so the next attempt starts from the first snapshot again.
      m.site().sql("DELETE FROM [User] WHERE UserName <> 'bystander'");
    }
  }
}

TEST(MemberInjection, LoginAndCheckFields) {
  MemberSite m;
  m.addMember(u"lisi", u"secret12");
  // A legacy table may hold any name: it is escaped wherever it is shown.
  m.addMember(u"<script>alert(1)</script>", u"secret12", u"legacyname");
  // No row of the member table may change in this test, since every login attempt fails.
  const std::string before = snapshot(m, u"\x01");
  for (const std::u16string& value : corpus()) {
    for (std::u16string_view field : {u"UserName", u"Password", u"Code", u"cook"}) {
      Form form{{u"UserName", u"lisi"}, {u"Password", u"wrong99"}, {u"Code", u"2468"}};
      form[std::u16string(field)] = value;
      // Every attempt runs at the same clock time, and LoginThrottle is emptied after each, so
      // earlier failures never turn an answer into a wait.
      m.setNow(u"2008-05-03 10:00:00");
      m.code();
      std::u16string body = m.post(u"UserCheck", u"checkuser", form).body;
      EXPECT_FALSE(showsRaw(body)) << u8(field) << "=" << u8(value);
      EXPECT_EQ(snapshot(m, u"\x01"), before) << u8(field) << "=" << u8(value);
      m.site().sql("DELETE FROM LoginThrottle");
    }
    // Both name checks must give one of their two answers, the one for a free name or the one for
    // a taken name, whatever the value.
    for (std::u16string_view action : {u"checkusername", u"checkuserdomain"}) {
      std::u16string body = m.post(u"UserCheck", action, {{u"checkname", value}, {u"username", value}}).body;
      EXPECT_TRUE(body.starts_with(u"恭喜") || body.starts_with(u"抱歉")) << u8(body);
    }
    EXPECT_EQ(snapshot(m, u"\x01"), before) << u8(value);
  }
  // The legacy member with a markup name logs in with the right password, and the welcome must
  // show the name escaped.
  m.code();
  std::u16string welcome = m.post(u"UserCheck", u"checkuser",
                                  {{u"UserName", u"<script>alert(1)</script>"},
                                   {u"Password", u"secret12"}, {u"Code", u"2468"}})
                               .body;
  EXPECT_NE(welcome.find(u"&lt;script&gt;alert(1)&lt;/script&gt;"), std::u16string::npos);
  // The status fragment escapes a session name the same way.
  m.session().set(u"VBUserName", Variant(u"<script>alert(1)</script>"));
  EXPECT_FALSE(showsRaw(m.post(u"UserCheck", u"checklogin", {}).body));
}

TEST(MemberInjection, ProfileAndRecoveryFields) {
  MemberSite m;
  // Signs in as lisi through the session, so UserMod edits lisi's row.
  int id = m.addMember(u"lisi", u"secret12", u"lisiblog");
  m.addMember(u"bystander", u"secret12");
  m.session().set(u"VBUserID", Variant(rt::CStr(Variant(id))));
  // lisi's own row may change; the schema and the bystander's row must not.
  const std::string before = snapshot(m, u"lisi");
  const Form good{{u"UserName", u"lisi"},    {u"OldPass", u"secret12"},  {u"NewPass", u""},
                  {u"Email", u"l@example.com"}, {u"Sex", u"男"},         {u"Question", u"myquestion"},
                  {u"OldAnswer", u""},       {u"Answer", u""},           {u"UserDomain", u"lisiblog"},
                  {u"Tel", u""},             {u"Province", u"广东省"},    {u"City", u"深圳市"},
                  {u"RealName", u""},        {u"UserCode", u""},         {u"Homepage", u""},
                  {u"Birthday", u""},        {u"QQ", u""},               {u"Msn", u""},
                  {u"Address", u""},         {u"PostCode", u""}};
  for (const auto& [field, unused] : good) {
    for (const std::u16string& value : corpus()) {
      Form form = good;
      form[field] = value;
      m.setNow(u"2008-05-03 10:00:00");
      // The clock is reset before each attempt and LoginThrottle is emptied after it, so failed
      // attempts cannot build up a wait.
      attempt(m, u"UserMod", u"saveuser", form);
      EXPECT_EQ(snapshot(m, u"lisi"), before) << u8(field) << "=" << u8(value);
      // Later attempts look lisi up by name, so the test stops here if no row of that name is
      // left.
      ASSERT_FALSE(m.column(u"lisi", u"UserID").isEmpty());
      std::u16string page = m.post(u"UserMod", u"", {}).body;
      EXPECT_FALSE(showsRaw(page)) << u8(field) << "=" << u8(value);
      m.site().sql("DELETE FROM LoginThrottle");
    }
  }
  for (const std::u16string& value : corpus()) {
    // The recovery step that looks a member up by LUserName must show any value escaped.
    std::u16string question = m.post(u"UserMod", u"checkuser", {{u"LUserName", value}}).body;
    EXPECT_FALSE(showsRaw(question)) << u8(value);
    for (std::u16string_view field : {u"UserName", u"Answer", u"NewPassword"}) {
      Form form{{u"UserName", u"lisi"}, {u"Answer", u"wrong"}, {u"NewPassword", u"newpass12"}};
      form[std::u16string(field)] = value;
      m.setNow(u"2008-05-03 11:00:00");
      // Password recovery with a wrong answer, or with a hostile value in one field, must leave
      // every row but lisi's as it was.
      attempt(m, u"UserMod", u"savelostpass", form);
      EXPECT_EQ(snapshot(m, u"lisi"), before) << u8(field) << "=" << u8(value);
      m.site().sql("DELETE FROM LoginThrottle");
    }
  }
}

}  // namespace
}  // namespace vaxor::test
