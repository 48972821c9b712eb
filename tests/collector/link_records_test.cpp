// Link templates by name, as the list harvest and the project editor call them: the expression
// table, records split into the link fields, and the records that cannot be split.

#include <gtest/gtest.h>

#include "component/parts.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::u8;

test::SiteOptions withoutDatabase() {
  test::SiteOptions options;
  options.connect = false;
  return options;
}

Variant labels() {
  return Variant(Array::vector({Variant(u"[LinkURL]"), Variant(u"[LinkTitle]"),
                                Variant(u"[LinkDate]"), Variant(u"[LinkPic]")}));
}

class LinkRecordsTest : public ::testing::Test {
 protected:
  Variant table(std::u16string_view templateText) {
    std::vector<Variant> args = {Variant(templateText), labels()};
    return site.call(u"setexpressions", args);
  }
  // analyse by name; the record as written back.
  std::string analyse(const Variant& table, std::u16string_view record) {
    std::vector<Variant> args = {table, Variant(record)};
    site.call(u"analyse", args);
    return u8(args[1]);
  }
  const collector::LinkFields& fields() {
    return site.component().parts().extraction.linkFields();
  }

  test::SiteFixture site{withoutDatabase()};
};

TEST_F(LinkRecordsTest, TheTableOfATemplate) {
  const Variant t = table(u"<li>[LinkDate] <a href=\"[LinkURL]\">[LinkTitle]</a></li>");
  ASSERT_TRUE(t.isArray());
  const Array& a = t.array();
  ASSERT_EQ(a.dims, (std::vector<std::size_t>{4, 6}));
  struct Row {
    const char* label;
    int position, before, lastIndex, after;
    const char* literal;
  } rows[] = {
      {"[LinkDate]", 5, 4, 9, 15, "<li>"},
      {"[LinkURL]", 25, 24, 8, 34, " <a href=\""},
      {"[LinkTitle]", 36, 35, 10, 47, "\">"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u8(a.at(i, 0)), rows[i].label);
    EXPECT_EQ(rt::CLng(a.at(i, 1)), rows[i].position);
    EXPECT_EQ(rt::CLng(a.at(i, 2)), rows[i].before);
    EXPECT_EQ(rt::CLng(a.at(i, 3)), rows[i].lastIndex);
    EXPECT_EQ(rt::CLng(a.at(i, 4)), rows[i].after);
    EXPECT_EQ(u8(a.at(i, 5)), rows[i].literal);
  }
  EXPECT_TRUE(a.at(3, 0).isEmpty());
  EXPECT_EQ(u8(a.at(3, 5)), "</a></li>");
  EXPECT_TRUE(table(u"<a href=x>y</a>").isEmpty());
  EXPECT_EQ(u8(site.takeResponse()), "没有任何标签被发现");
}

TEST_F(LinkRecordsTest, RecordsSplitIntoTheLinkFields) {
  const Variant t = table(u"<li>[LinkDate] <a href=\"[LinkURL]\">[LinkTitle]</a></li>");
  EXPECT_EQ(analyse(t, u"<li>3-5 <a href=\"/n/1.html\">新闻一</a></li>"),
            "</>3-5</>/n/1.html</>新闻一</>");
  EXPECT_EQ(u8(fields().url), "/n/1.html");
  EXPECT_EQ(u8(fields().title), "新闻一");
  EXPECT_EQ(u8(fields().date), "3-5");
  EXPECT_EQ(u8(fields().pic), "");
  EXPECT_EQ(site.takeResponse(), u"");

  // A first or last literal found twice is cut by its length at that end.
  const Variant ends = table(u"x[LinkURL]|[LinkTitle]x");
  EXPECT_EQ(analyse(ends, u"x/ax|tx"), "</>/ax</>t</>");
  EXPECT_EQ(u8(fields().url), "/ax");
  EXPECT_EQ(u8(fields().title), "t");
}

TEST_F(LinkRecordsTest, RecordsThatCannotBeSplit) {
  const Variant t = table(u"<li>[LinkDate] <a href=\"[LinkURL]\">[LinkTitle]</a></li>");
  analyse(t, u"<li>3-5 <a href=\"/n/1.html\">新闻一</a></li>");
  // A middle literal found twice: the message and the record; the fields keep their values.
  const std::u16string twice = u"<li>d <a href=\"/a\">x\">y</a></li>";
  analyse(t, twice);
  EXPECT_EQ(u8(site.takeResponse()), "此条记录不能被正确处理，请考虑手动分割。" + u8(twice));
  EXPECT_EQ(u8(fields().title), "新闻一");
  // Two labels side by side leave an empty literal between them.
  analyse(table(u"<a>[LinkURL][LinkTitle]</a>"), u"<a>/b/c</a>");
  EXPECT_NE(u8(site.takeResponse()).find("请考虑手动分割"), std::string::npos);
  // Fewer pieces than labels: the missing fields stay empty, and the response says so.
  analyse(table(u"<i>[LinkURL]|[LinkTitle]</i>"), u"<i>/only");
  EXPECT_EQ(u8(fields().url), "/only");
  EXPECT_EQ(u8(fields().title), "");
  EXPECT_EQ(u8(site.takeResponse()), "此条记录分割出的字段少于标签，缺少的字段留空。<i>/only");
}

TEST_F(LinkRecordsTest, GuideCutsAndWildcardsByName) {
  EXPECT_EQ(u8(site.call(u"GuideGetListRange", {Variant(u"xx<ul>a</ul>"), Variant(u"<ul>"),
                                                 Variant(u"</ul>")})),
            "a");
  EXPECT_EQ(u8(site.call(u"GuideGetFilter", {Variant(u"<b>1</b><b>2</b>"), Variant(u"<b>"),
                                              Variant(u"</b>")})),
            "1\r\n2\r\n");
  EXPECT_EQ(u8(site.call(u"getvirtual", {Variant(u"../a.html"), Variant(u"/news/2007/"),
                                          Variant(u"http://h")})),
            "http://h/news/a.html");
  EXPECT_EQ(u8(site.call(u"MakeExpressionSafeString", {Variant(u".?\\")})), "\\.\\?\\\\");
  EXPECT_EQ(u8(site.call(u"Do_execR", {Variant(u"<i>"), Variant(u"</i>"), Variant(u"a<i>b</i>c")})),
            "ac");
  EXPECT_EQ(u8(site.call(u"getincdata", {Variant(u"<i><get_src>"), Variant(u"</i><get_src>"),
                                          Variant(u"<i>1</i><i>2</i>"), Variant(u"<get_src>")})),
            "12");
  EXPECT_EQ(u8(site.call(u"replaceincdata", {Variant(u"<i>[******]</i>"), Variant(u""),
                                              Variant(u"a<i>1</i>b<i>2</i>c"),
                                              Variant(u"[******]")})),
            "abc");
  // A marker without the wildcard word fails to the caller.
  try {
    site.call(u"getincdata", {Variant(u"<i>"), Variant(u"</i><get_src>"), Variant(u"x"),
                              Variant(u"<get_src>")});
    ADD_FAILURE() << "no failure";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::InvalidCall);
  }
}

}  // namespace
}  // namespace vaxor
