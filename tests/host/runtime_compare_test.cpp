/*
 * Checks ordering, equality and concatenation across variant kinds. compare gives an optional sign
 * that is empty whenever Null is involved, and its third argument selects text comparison, which
 * folds case. Each table row is also checked with its operands swapped, expecting the negated
 * sign, and equals is expected to agree with a binary result of zero.
 */
#include "host/runtime.h"
#include "tests/host/runtime_testing.h"

namespace vaxor::rt {
namespace {

using testing::errorNumber;

TEST(RuntimeCompare, OrdersValuesOfMixedKinds) {
  struct Case {
    Variant a, b;
    std::optional<int> binary;
    std::optional<int> text;  // with text compare
  };
  const Case cases[] = {
      {Variant(1), Variant(2.5), -1, -1},
      {Variant(3.0), Variant(3), 0, 0},
      {Variant(u"abc"), Variant(u"abd"), -1, -1},
      {Variant(u"ABC"), Variant(u"abc"), -1, 0},
      {Variant(u"b"), Variant(u"A"), 1, 1},
      {Variant(u"ab"), Variant(u"abc"), -1, -1},
      {Variant(u"10"), Variant(u"9"), -1, -1},  // texts compare as texts
      {Variant(99), Variant(u"1"), -1, -1},     // a number is below any text
      {Variant(u""), Variant(-5), 1, 1},
      {Variant(), Variant(0), 0, 0},
      {Variant(), Variant(u""), 0, 0},
      {Variant(), Variant(u"a"), -1, -1},
      {Variant(), Variant(-1), 1, 1},
      {Variant(), Variant(), 0, 0},
      {Variant(true), Variant(-1), 0, 0},
      {Variant(false), Variant(0.0), 0, 0},
      {Variant(true), Variant(false), -1, -1},
      {Variant(Date{39571}), Variant(39571), 0, 0},
      {Variant(Date{39571.5}), Variant(Date{39571}), 1, 1},
      {Variant(Date{1}), Variant(u"1"), -1, -1},
      {Variant(Null{}), Variant(1), std::nullopt, std::nullopt},
      {Variant(u"x"), Variant(Null{}), std::nullopt, std::nullopt},
      {Variant(Null{}), Variant(Null{}), std::nullopt, std::nullopt},
      {Variant(u"Ä"), Variant(u"ä"), -1, 0},
  };
  // SCOPED_TRACE labels each failure with both operands' kinds and texts.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::show(typeName(c.a) + u" " + text(c.a) + u" / " + typeName(c.b) + u" " +
                               text(c.b)));
    EXPECT_EQ(compare(c.a, c.b), c.binary);
    EXPECT_EQ(compare(c.a, c.b, true), c.text);
    // The order is the same seen from the other side.
    const auto reversed = compare(c.b, c.a);
    // A Null row has to stay unordered from either side; any other row flips its sign when
    // reversed.
    EXPECT_EQ(reversed.has_value(), c.binary.has_value());
    if (reversed && c.binary) {
      EXPECT_EQ(*reversed, -*c.binary);
    }
    // For Null rows an empty optional never equals 0, so equals must give false.
    EXPECT_EQ(equals(c.a, c.b), c.binary == 0);
  }
}

// An array cannot be ordered against a number and raises TypeMismatch.
TEST(RuntimeCompare, ObjectsAndArraysDoNotCompare) {
  EXPECT_EQ(errorNumber([] { compare(Variant(Array::vector({})), Variant(1)); }),
            err::TypeMismatch);
}

TEST(RuntimeCompare, ConcatenationReadsNullAndEmptyAsEmptyText) {
  // Null & Null stays Null, but Null joined to any other value reads as empty text, so Empty &
  // Null gives "".
  EXPECT_TRUE(concat(Variant(Null{}), Variant(Null{})).isNull());
  EXPECT_TRUE(concat(Variant(Null{}), Variant(u"a")).sameAs(Variant(u"a")));
  EXPECT_TRUE(concat(Variant(), Variant(Null{})).sameAs(Variant(u"")));
  EXPECT_TRUE(concat(Variant(1.5), Variant(true)).sameAs(Variant(u"1.5True")));
  // A date joins as its formatted text: serial 39571 prints as 2008-5-3.
  EXPECT_TRUE(concat(Variant(u"on "), Variant(Date{39571})).sameAs(Variant(u"on 2008-5-3")));
}

}  // namespace
}  // namespace vaxor::rt
