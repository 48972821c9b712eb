// Outside input placed into SQL: checked numbers and lists, escaped texts and LIKE values,
// whitelisted names and directions.

#include <gtest/gtest.h>

#include "host/db/sql_safety.h"
#include "tests/host/db_fixture.h"

namespace vaxor::db::testing {
namespace {

// Returns the ScriptError f throws, or ScriptError(0, u"") if it throws nothing, so a number check
// on that result fails.
template <class F>
ScriptError failureOf(F&& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e;
  }
  return ScriptError(0, u"");
}

// Surrounding spaces, a sign and a whole double are accepted. Anything else raises TypeMismatch:
// text after the number, empty text, a fraction, an exponent, 3.5, Null and an empty Variant.
TEST(SqlSafety, WholeNumbers) {
  EXPECT_EQ(sqlInteger(Variant(u" 42 ")), 42);
  EXPECT_EQ(sqlInteger(Variant(u"-7")), -7);
  EXPECT_EQ(sqlInteger(Variant(3.0)), 3);
  EXPECT_EQ(show(sqlIntegerText(Variant(u"+12"))), "12");
  for (const Variant& bad : {Variant(u"1 or 1=1"), Variant(u""), Variant(u"1.5"), Variant(u"1e3"),
                             Variant(3.5), Variant(Null{}), Variant()}) {
    ScriptError e = failureOf([&] { sqlInteger(bad); });
    EXPECT_EQ(e.number(), err::TypeMismatch);
  }
  // The description quotes the rejected value.
  EXPECT_NE(failureOf([] { sqlInteger(Variant(u"1 or 1=1")); }).description().find(u"'1 or 1=1'"),
            std::u16string::npos);
}

// Items may have spaces around them and come back joined by bare commas. An empty item, a trailing
// comma, empty input or any other character raises TypeMismatch.
TEST(SqlSafety, ListsOfWholeNumbers) {
  EXPECT_EQ(show(sqlIntegerList(u"1, 2,3")), "1,2,3");
  EXPECT_EQ(show(sqlIntegerList(u" 5 ")), "5");
  EXPECT_EQ(show(sqlIntegerList(Variant(7))), "7");
  for (auto bad : {u"1 or 1=1", u"1,,2", u"1,2,", u"", u"1;drop table x", u"1,2)--"}) {
    EXPECT_EQ(failureOf([&] { sqlIntegerList(bad); }).number(), err::TypeMismatch) << show(bad);
  }
}

// A name is matched against the list ignoring case and comes back in the list's spelling. A
// direction is trimmed and lowercased, and only asc or desc pass; everything else raises
// InvalidCall.
TEST(SqlSafety, NamesAndDirectionsFromAWhitelist) {
  EXPECT_EQ(show(sqlIdentifier(u"hits", {u"Hits", u"UpdateTime"})), "Hits");
  EXPECT_EQ(failureOf([] { sqlIdentifier(u"Hits desc", {u"Hits"}); }).number(), err::InvalidCall);
  EXPECT_EQ(show(sqlOrderDirection(u" DESC ")), "desc");
  EXPECT_EQ(show(sqlOrderDirection(u"Asc")), "asc");
  for (auto bad : {u"", u"desc;drop", u"descending"}) {
    EXPECT_EQ(failureOf([&] { sqlOrderDirection(bad); }).number(), err::InvalidCall);
  }
}

// Escaped values only ever match themselves, in the database as well.
TEST_F(DbTest, EscapedTextsAndLikeValuesMatchOnlyThemselves) {
  const std::u16string tricky = u"50%_a[b]'c";
  // %, _ and [ are each put in brackets and quotes are doubled, while ] alone is left as it is.
  EXPECT_EQ(show(sqlLikeValue(tricky)), "50[%][_]a[[]b]''c");
  EXPECT_EQ(show(sqlTextLiteral(u"it's")), "'it''s'");
  // Rows 11 and 12 are decoys; only row 10 should match the escaped LIKE value, and only row 12
  // the quoted literal.
  conn_->execute(u"insert into Article (ArticleID, Title) values (10, " + sqlTextLiteral(tricky) +
                 u"), (11, '50xxab]''c'), (12, 'x'' or ''1''=''1')");
  EXPECT_EQ(show(column(u"select ArticleID from Article where Title like '%" +
                        sqlLikeValue(tricky) + u"%'")),
            "10");
  EXPECT_EQ(
      show(column(u"select ArticleID from Article where Title=" + sqlTextLiteral(u"x' or '1'='1"))),
      "12");
}

}  // namespace
}  // namespace vaxor::db::testing
