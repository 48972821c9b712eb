// The FTP object as pages call it: by name, with untyped values, conversions and defaults.

#include <gtest/gtest.h>

#include <vector>

#include "ftp/register.h"
#include "host/page/context.h"
#include "host/page/factory.h"
#include "tests/ftp/aspftp_fixture.h"

namespace vaxor::test {
namespace {

// Invokes `name` as a method through the object's dispatch, the way page script reaches it.
// Property reads such as sUserID go through here too.
Variant call(Dispatch& o, std::u16string_view name, std::vector<Variant> args = {}) {
  return o.invoke(name, CallKind::Method, args);
}

// Assigns one value to a property through dispatch.
void put(Dispatch& o, std::u16string_view name, Variant value) {
  std::vector<Variant> args{std::move(value)};
  o.invoke(name, CallKind::PropertyPut, args);
}

// Returns the number of the ScriptError the step raised, or 0 if it raised none; other exceptions
// pass through.
int32_t errorNumberOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ScriptError& e) {
    return e.number();
  }
  return 0;
}

TEST(AspFtpCalls, PagesCreateTheObjectByItsIdentifier) {
  ObjectFactory factory;
  aspftp::registerFtpObjects(factory);
  ScriptingContext context;
  // The identifier matches regardless of letter case, and progId reads back in the object's own
  // spelling.
  ObjectPtr object = factory.create(u"VAXOR.AspFtp", context);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->progId(), u"vaxor.ASPFTP");
  EXPECT_TRUE(call(*object, u"sUserID").sameAs(Variant(u"anonymous")));
}

TEST(AspFtpCalls, PropertiesConvertAndTrimWhatPagesWrite) {
  aspftp::ASPFTP o;
  EXPECT_EQ(o.progId(), u"vaxor.ASPFTP");
  // Surrounding spaces are trimmed, and the property name matches regardless of case: SSERVERNAME
  // reads what sServerName wrote.
  put(o, u"sServerName", u"  ftp.example.com  ");
  EXPECT_TRUE(call(o, u"SSERVERNAME").sameAs(Variant(u"ftp.example.com")));
  // The text "21" is converted to a 16-bit integer, while -1 is kept as it is.
  put(o, u"sPort", u"21");
  EXPECT_TRUE(call(o, u"sPort").sameAs(Variant(int32_t{21})));
  put(o, u"sPort", -1);
  EXPECT_EQ(o.sPort(), -1);
  put(o, u"bOverWrite", false);
  EXPECT_TRUE(call(o, u"bOverWrite").sameAs(Variant(false)));
  put(o, u"lFileAccess", 7);
  // A write of 7 reads back as 2.
  EXPECT_TRUE(call(o, u"lFileAccess").sameAs(Variant(int32_t{2})));
  put(o, u"lTransferType", u"2");
  EXPECT_EQ(o.lTransferType(), 2);

  // 40000 does not fit a signed 16-bit port, so it raises Overflow. Neither this failure nor the
  // TypeMismatch below changes the stored -1.
  EXPECT_EQ(errorNumberOf([&] { put(o, u"sPort", 40000); }), err::Overflow);
  EXPECT_EQ(errorNumberOf([&] { put(o, u"sPort", u"abc"); }), err::TypeMismatch);
  EXPECT_EQ(o.sPort(), -1) << "a refused value changes nothing";
  // sError accepts no value, so assigning one counts as a wrong argument count.
  EXPECT_EQ(errorNumberOf([&] { put(o, u"sError", u"x"); }), err::WrongArgCount);
  EXPECT_EQ(errorNumberOf([&] { call(o, u"bNoSuchThing"); }), err::NoSuchMember);
  EXPECT_EQ(errorNumberOf([&] { call(o, u"bQMakeDir", {u"a", u"b", u"c"}); }), err::WrongArgCount);
  // The static sConvertCrLf is also reachable by name.
  EXPECT_TRUE(call(o, u"sConvertCrLf", {u"a\r\nb"}).sameAs(Variant(u"a<br>b")));
}

TEST_F(AspFtpTest, PagesDriveAWholeSessionByName) {
  // The fixture puts the loopback server's port in as a negative 16-bit number; the connection
  // still succeeds.
  auto o = objectFor(FtpServer::writer);
  Dispatch& d = *o;
  EXPECT_TRUE(call(d, u"bConnect").sameAs(Variant(true)));
  EXPECT_TRUE(call(d, u"bMakeDir", {u"/pages"}).sameAs(Variant(true)));
  EXPECT_TRUE(call(d, u"bSetCurrentDir", {u"pages"}).sameAs(Variant(true)));
  EXPECT_TRUE(call(d, u"sGetCurrentDir").sameAs(Variant(u"/pages")));
  EXPECT_TRUE(call(d, u"bOpenFile", {u"a.htm"}).sameAs(Variant(true)));
  EXPECT_TRUE(call(d, u"bWriteFile", {u"<p>"}).sameAs(Variant(true)));
  EXPECT_TRUE(call(d, u"bCloseFile").sameAs(Variant(true)));
  // Optional arguments: the current folder, no filter.
  EXPECT_TRUE(call(d, u"bGetDir").sameAs(Variant(true)));
  EXPECT_TRUE(call(d, u"lGetDirCount").sameAs(Variant(int32_t{1})));
  // The index arrives as the double 1.0 and is converted; entries count from 1.
  EXPECT_TRUE(call(d, u"sGetDirName", {1.0}).sameAs(Variant(u"a.htm")));
  // An Empty folder means the current one. The filter "16" is given as text, and since a.htm is a
  // file, nothing matches.
  EXPECT_TRUE(call(d, u"sListDir", {Variant(), u"16"}).sameAs(Variant(u"")));
  EXPECT_TRUE(call(d, u"sErrorDesc").sameAs(Variant(u"No Matching Entries")));
  EXPECT_TRUE(call(d, u"bDeleteFile", {u"/nothing"}).sameAs(Variant(false)));
  // The server's 550 from the failed delete becomes lErrorNum.
  EXPECT_TRUE(call(d, u"lErrorNum").sameAs(Variant(int32_t{550})));
  EXPECT_TRUE(call(d, u"bDisconnect").sameAs(Variant(true)));
  // Disconnecting succeeds without clearing the last error number.
  EXPECT_TRUE(call(d, u"lErrorNum").sameAs(Variant(int32_t{550}))) << "left as it was";
  EXPECT_EQ(readFile(remote("/pages/a.htm")), "<p>");
}

}  // namespace
}  // namespace vaxor::test
