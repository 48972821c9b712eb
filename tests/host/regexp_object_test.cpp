// The page-facing "VBScript.RegExp" object and its Matches, Match and SubMatches objects,
// called by name as pages call them.

#include <gtest/gtest.h>

#include <vector>

#include "host/page/context.h"
#include "host/page/factory.h"
#include "host/regexp/regexp_object.h"

namespace vaxor {
namespace {

// Calls a member as a method through invokeMember, the same dispatch by name that a page uses; an
// empty name reaches the object's default member, as the default-member checks below rely on.
Variant call(const Variant& target, std::u16string_view name, std::vector<Variant> args = {}) {
  return invokeMember(target, name, CallKind::Method, args);
}

// Assigns a property: the new value is passed as the single argument of a PropertyPut call.
void put(const Variant& target, std::u16string_view name, Variant value) {
  std::vector<Variant> args{std::move(value)};
  invokeMember(target, name, CallKind::PropertyPut, args);
}

// Runs f and returns the number of the ScriptError it throws, or 0 when f returns normally.
int32_t errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.number();
  }
  return 0;
}

// Each test gets a new object from makeRegExp, so properties set in one test cannot affect
// another.
class RegExpObjectTest : public testing::Test {
 protected:
  Variant re{makeRegExp()};
};

TEST_F(RegExpObjectTest, StartsWithAnEmptyPatternAndEveryFlagOff) {
  EXPECT_TRUE(call(re, u"Pattern").sameAs(Variant(u"")));
  for (auto flag : {u"IgnoreCase", u"Global", u"MultiLine"}) {
    EXPECT_TRUE(call(re, flag).sameAs(Variant(false)));
  }
  // The empty pattern matches at position 0 of any text, so Test gives True before any Pattern is
  // set.
  EXPECT_TRUE(call(re, u"Test", {Variant(u"x")}).sameAs(Variant(true)));
}

TEST_F(RegExpObjectTest, PropertiesChangeTheNextCall) {
  // The lowercase "pattern" still sets the property, which is read back as "Pattern" at the end of
  // the test.
  put(re, u"pattern", Variant(u"<b>"));
  // With IgnoreCase off, only the lowercase tag matches, and without Global only that one match is
  // removed.
  EXPECT_TRUE(call(re, u"Replace", {Variant(u"<B>x<b>"), Variant(u"")}).sameAs(Variant(u"<B>x")));
  put(re, u"IgnoreCase", Variant(true));
  // With IgnoreCase on, the first match is now "<B>", so that tag is removed and the lowercase one
  // is kept.
  EXPECT_TRUE(call(re, u"Replace", {Variant(u"<B>x<b>"), Variant(u"")}).sameAs(Variant(u"x<b>")));
  // -1 is the script value of True, so Global is on and every tag is removed.
  put(re, u"Global", Variant(-1));
  EXPECT_TRUE(call(re, u"Replace", {Variant(u"<B>x<b>"), Variant(u"")}).sameAs(Variant(u"x")));
  put(re, u"Pattern", Variant(u"^x"));
  // Without MultiLine, ^ anchors only at the start of the text, so "x" after a line break does not
  // match.
  EXPECT_TRUE(call(re, u"Test", {Variant(u"a\nx")}).sameAs(Variant(false)));
  put(re, u"MultiLine", Variant(true));
  EXPECT_TRUE(call(re, u"Test", {Variant(u"a\nx")}).sameAs(Variant(true)));
  EXPECT_TRUE(call(re, u"Pattern").sameAs(Variant(u"^x")));
}

TEST_F(RegExpObjectTest, ExecuteGivesMatchesWithPositionsAndSubMatches) {
  // On "1x-2" the matches are "1x" at 0 and "2" at 3; the second has no "x", so its optional group
  // 2 did not take part.
  put(re, u"Pattern", Variant(u"(\\d)(x)?"));
  put(re, u"Global", Variant(true));
  const Variant matches = call(re, u"Execute", {Variant(u"1x-2")});
  EXPECT_TRUE(call(matches, u"Count").sameAs(Variant(2)));

  // Item is zero-based: Item(1) is the second match.
  const Variant second = call(matches, u"Item", {Variant(1)});
  EXPECT_TRUE(call(second, u"FirstIndex").sameAs(Variant(3)));
  EXPECT_TRUE(call(second, u"Length").sameAs(Variant(1)));
  EXPECT_TRUE(call(second, u"Value").sameAs(Variant(u"2")));
  const Variant groups = call(second, u"SubMatches");
  EXPECT_TRUE(call(groups, u"Count").sameAs(Variant(2)));
  EXPECT_TRUE(call(groups, u"Item", {Variant(0)}).sameAs(Variant(u"2")));
  // A group that did not take part gives Empty, not an empty string.
  EXPECT_TRUE(call(groups, u"Item", {Variant(1)}).isEmpty());

  // Default members: matches(0) is the first match, whose default is its value.
  const Variant first = call(matches, u"", {Variant(0)});
  EXPECT_TRUE(call(first, u"").sameAs(Variant(u"1x")));
  EXPECT_TRUE(call(call(first, u"SubMatches"), u"", {Variant(1)}).sameAs(Variant(u"x")));
}

TEST_F(RegExpObjectTest, ExecuteWithoutMatchesGivesAnEmptyCollection) {
  put(re, u"Pattern", Variant(u"z"));
  EXPECT_TRUE(call(call(re, u"Execute", {Variant(u"abc")}), u"Count").sameAs(Variant(0)));
}

TEST_F(RegExpObjectTest, ReportsTheLegacyErrors) {
  put(re, u"Pattern", Variant(u"(a"));  // accepted here, rejected when used
  // The syntax error is raised by the first call that has to use the pattern.
  EXPECT_EQ(errorOf([&] { call(re, u"Test", {Variant(u"a")}); }), err::RegexSyntax);
  put(re, u"Pattern", Variant(u"a"));
  const Variant matches = call(re, u"Execute", {Variant(u"a")});
  // With one match, index 1 is past the end and -1 is before the start; both give InvalidCall.
  EXPECT_EQ(errorOf([&] { call(matches, u"Item", {Variant(1)}); }), err::InvalidCall);
  EXPECT_EQ(errorOf([&] { call(matches, u"Item", {Variant(-1)}); }), err::InvalidCall);
  // Null is accepted neither as subject text nor as a flag value.
  EXPECT_EQ(errorOf([&] { call(re, u"Test", {Variant(Null{})}); }), err::TypeMismatch);
  EXPECT_EQ(errorOf([&] { put(re, u"Global", Variant(Null{})); }), err::TypeMismatch);
  // Replace needs both a subject and a replacement; one argument gives WrongArgCount.
  EXPECT_EQ(errorOf([&] { call(re, u"Replace", {Variant(u"a")}); }), err::WrongArgCount);
  EXPECT_EQ(errorOf([&] { call(re, u"Split", {Variant(u"a")}); }), err::NoSuchMember);
  // Assigning to a Match's Value is rejected with WrongArgCount.
  EXPECT_EQ(errorOf([&] { put(call(matches, u"Item", {Variant(0)}), u"Value", Variant(u"b")); }),
            err::WrongArgCount);
}

// A lowercase identifier still finds the object, and progId reports its registered spelling.
TEST(RegExpFactory, CreatesTheObjectByItsIdentifier) {
  ObjectFactory factory;
  registerRegExp(factory);
  ScriptingContext context;
  const ObjectPtr made = factory.create(u"vbscript.regexp", context);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->progId(), u"VBScript.RegExp");
}

}  // namespace
}  // namespace vaxor
