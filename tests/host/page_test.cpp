/*
 * Tests the local page host. A LocalPage is built from an ObjectFactory and settings whose web
 * root and site folder are a fresh temporary directory, and it exposes Server, Request, Response
 * and Session objects. The fixture registers only Scripting.Dictionary, so createObject can be
 * shown one known identifier and one unknown one. The checks cover MapPath staying under the web
 * root, the order in which Request looks through its collections, Response buffering and End,
 * session keys that ignore letter case, and creation errors.
 */
#include <gtest/gtest.h>

#include "host/local/local_page.h"
#include "host/objects/dictionary.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

class PageTest : public ::testing::Test {
 protected:
  PageTest() {
    factory.add(u"Scripting.Dictionary",
                [](ScriptingContext&) { return std::make_shared<Dictionary>(); });
  }
  // Each test gets settings pointing at its own temporary directory, so paths in the expectations
  // are relative to it.
  LocalPageSettings settings() const {
    LocalPageSettings s;
    s.webRoot = dir.path();
    s.siteFolder = dir.path();
    s.syslog = false;
    return s;
  }
  test::TempDir dir;
  ObjectFactory factory;
};

TEST_F(PageTest, MapPathStaysBelowTheWebRoot) {
  LocalPage page(factory, settings());
  Server& server = page.server();
  struct Case {
    std::u16string web;
    std::string disk;
  } cases[] = {{u"/", ""},
               {u"", ""},
               {u"/manage/log.txt", "manage/log.txt"},
               {u"\\manage\\log.txt", "manage/log.txt"},
               {u"//a//b/./c.html", "a/b/c.html"},
               {u"a/../b", "b"},
               {u"/etc/passwd", "etc/passwd"}};
  for (const auto& c : cases) {
    // An empty disk part means the web root itself, as for "/" and "".
    auto expected = c.disk.empty() ? dir.path() : dir.path() / c.disk;
    EXPECT_EQ(server.MapPath(c.web), expected) << c.disk;
  }
  // Refused are paths that climb above the root, a drive path, and one with an embedded NUL; the
  // NUL one is built with an explicit length of 4 so the NUL is not cut off.
  const std::u16string refused[] = {u"/a/../../etc/passwd", u"..", u"/../x", u"C:\\Windows",
                                    std::u16string(u"/a\0b", 4)};
  for (const auto& bad : refused) {
    try {
      server.MapPath(bad);
      ADD_FAILURE() << "accepted a path outside the web root";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), kMapPathError);
      // The error names Server.MapPath so a script author can see which call failed.
      EXPECT_NE(e.description().find(u"Server.MapPath"), std::u16string::npos);
    }
  }
}

TEST_F(PageTest, RequestLooksUpQueryFormCookiesThenServerVariables) {
  LocalPage page(factory, settings());
  Request& r = page.request();
  r.serverVariables.set(u"REMOTE_ADDR", u"127.0.0.1");
  r.form.set(u"id", u"form");
  r.query.set(u"ID", u"query");
  RequestCookie& c = r.setCookie(u"ZORive");
  c.keys.set(u"UserID", u"7");
  c.keys.set(u"ukUserName", u"li");
  // The query string wins over the form even though the names differ in case, server variables are
  // searched last, and a name found nowhere yields an empty string.
  EXPECT_EQ(r.item(u"id"), u"query");
  EXPECT_EQ(r.item(u"remote_addr"), u"127.0.0.1");
  EXPECT_EQ(r.item(u"missing"), u"");
  EXPECT_EQ(r.cookie(u"zorive", u"userid"), u"7");
  // Without a key name the whole cookie comes back as key=value pairs joined by "&" in the order
  // they were set.
  EXPECT_EQ(r.cookie(u"ZORive"), u"UserID=7&ukUserName=li");
  EXPECT_EQ(r.cookie(u"none", u"x"), u"");
}

TEST_F(PageTest, ResponseBuffersUntilFlushAndEndStopsThePage) {
  // Collects every piece of text that reaches the sink, so the test can see what Flush sent.
  struct Collect : ResponseSink {
    std::u16string seen;
    void write(std::u16string_view t) override { seen += t; }
  } terminal;
  LocalPage page(factory, settings(), &terminal);
  Response& r = page.response();
  r.Write(u"a");
  // Clear drops "a" while it is still buffered.
  r.Clear();
  r.Write(u"b");
  EXPECT_EQ(terminal.seen, u"");
  r.Flush();
  EXPECT_EQ(terminal.seen, u"b");
  r.Write(u"c");
  // End throws PageEnded so the script stops at once, and the response stays marked as ended.
  EXPECT_THROW(r.End(), PageEnded);
  EXPECT_TRUE(r.ended());
  // responseText holds everything written after the Clear, both the flushed "b" and the buffered
  // "c".
  EXPECT_EQ(page.responseText(), u"bc");
}

TEST_F(PageTest, SessionKeysIgnoreCaseAndMissingKeysAreEmpty) {
  LocalPage page(factory, settings());
  page.session().set(u"ConnStr", u"x");
  EXPECT_EQ(page.session().get(u"connstr").str(), u"x");
  EXPECT_TRUE(page.session().get(u"nothing").isEmpty());
}

TEST_F(PageTest, CreateObjectKnowsItsIdentifiersOnly) {
  LocalPage page(factory, settings());
  // Identifiers match without letter case, and an unknown one raises CannotCreateObject naming it.
  EXPECT_NE(page.createObject(u"scripting.dictionary"), nullptr);
  try {
    page.createObject(u"No.Such");
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::CannotCreateObject);
    EXPECT_NE(e.description().find(u"No.Such"), std::u16string::npos);
  }
}

}  // namespace
}  // namespace vaxor
