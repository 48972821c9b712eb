/*
 * Checks three rules of Variant. Empty, Null and the empty string are distinct types that never
 * count as the same. Variant::number keeps signed 32-bit whole numbers as Integer and makes larger
 * ones Double. Assigning an array copies it, so writing to the copy leaves the original unchanged.
 */
#include "host/variant.h"

#include <gtest/gtest.h>

namespace vaxor {
namespace {

TEST(Variant, KeepsEmptyNullAndEmptyTextApart) {
  Variant empty, null(Null{}), text(u"");
  EXPECT_EQ(empty.type(), VarType::Empty);
  EXPECT_EQ(null.type(), VarType::Null);
  EXPECT_EQ(text.type(), VarType::String);
  EXPECT_FALSE(empty.sameAs(null));
  EXPECT_FALSE(empty.sameAs(text));
}

TEST(Variant, WholeNumbersBeyond32BitsBecomeDoubles) {
  EXPECT_EQ(Variant::number(2147483647).type(), VarType::Integer);
  EXPECT_EQ(Variant::number(2147483648LL).type(), VarType::Double);
  EXPECT_EQ(Variant::number(-2147483648LL).type(), VarType::Integer);
}

TEST(Variant, ArraysAreCopiedOnAssignment) {
  Variant a(Array::vector({Variant(1), Variant(2)}));
  Variant b = a;
  b.array().at(0) = Variant(9);
  EXPECT_EQ(a.array().at(0).integer(), 1);
  EXPECT_EQ(b.array().at(0).integer(), 9);
}

}  // namespace
}  // namespace vaxor
