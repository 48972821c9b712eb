/*
 * Drives the Dictionary object in two ways: by name through invoke, as a script calls it, and
 * through its C++ members such as Add, Exists, find and Remove. The tests check that keys keep
 * insertion order and that integer 1 and double 1.0 are one key while the string "1" is another.
 * Text keys ignore letter case only under CompareMode 1. Reading a missing Item inserts it, and
 * removing half of a thousand keys leaves the others reachable and in order.
 */
#include "host/objects/dictionary.h"

#include <gtest/gtest.h>

namespace vaxor {
namespace {

// Sends the call through invoke as a method call unless told otherwise; the tests pass PropertyPut
// for assignments, and spell names in any case ("add" works like "Add").
Variant call(Dictionary& d, std::u16string_view name, std::vector<Variant> args,
             CallKind kind = CallKind::Method) {
  return d.invoke(name, kind, args);
}

// Returns the number of the ScriptError that f throws, or 0 when f returns normally; other
// exception types pass through to the test.
int32_t errorOf(auto&& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.number();
  }
  return 0;
}

TEST(Dictionary, KeepsInsertionOrderAndCountsKeys) {
  Dictionary d;
  call(d, u"Add", {u"b", 2});
  call(d, u"add", {u"a", 1});
  // A number can be a key next to strings, so Keys holds mixed types in the order they were added.
  call(d, u"Add", {3, u"three"});
  EXPECT_EQ(call(d, u"Count", {}).integer(), 3);
  Variant keys = call(d, u"Keys", {});
  ASSERT_EQ(keys.array().items.size(), 3u);
  EXPECT_EQ(keys.array().at(0).str(), u"b");
  EXPECT_EQ(keys.array().at(2).integer(), 3);
  call(d, u"Remove", {u"b"});
  // After "b" is removed, the first item is 1, the item of "a", so order follows insertion and not
  // key value.
  EXPECT_EQ(call(d, u"Items", {}).array().at(0).integer(), 1);
  // A duplicate Add raises KeyExists, and removing an absent key raises kElementNotFound.
  EXPECT_EQ(errorOf([&] { call(d, u"Add", {u"a", 9}); }), err::KeyExists);
  EXPECT_EQ(errorOf([&] { call(d, u"Remove", {u"zz"}); }), kElementNotFound);
}

TEST(Dictionary, KeysCompareAsTheRuntimeDoes) {
  Dictionary d;
  d.Add(Variant(1), Variant(u"one"));
  EXPECT_TRUE(d.Exists(Variant(1.0)));
  EXPECT_FALSE(d.Exists(Variant(u"1")));
  d.Add(Variant(u"Key"), Variant());
  EXPECT_FALSE(d.Exists(Variant(u"key")));

  Dictionary text;
  // CompareMode 1 makes text keys match without letter case; it is set while the dictionary is
  // empty because changing it once a key is held raises InvalidCall, as the last check shows.
  call(text, u"CompareMode", {1}, CallKind::PropertyPut);
  text.Add(Variant(u"Key"), Variant(1));
  EXPECT_TRUE(text.Exists(Variant(u"KEY")));
  EXPECT_EQ(errorOf([&] { call(text, u"CompareMode", {0}, CallKind::PropertyPut); }),
            err::InvalidCall);
}

TEST(Dictionary, ReadingAMissingItemAddsIt) {
  Dictionary d;
  // Reading Item for an absent key returns Empty but leaves "x" stored, so Count becomes 1.
  EXPECT_TRUE(call(d, u"Item", {u"x"}).isEmpty());
  EXPECT_EQ(d.Count(), 1);
  call(d, u"Item", {u"x", 5}, CallKind::PropertyPut);
  EXPECT_EQ(d.find(Variant(u"x"))->integer(), 5);
  // Assigning Key renames the key "x" to "y" in place.
  call(d, u"Key", {u"x", u"y"}, CallKind::PropertyPut);
  EXPECT_TRUE(d.Exists(Variant(u"y")));
  call(d, u"RemoveAll", {});
  EXPECT_EQ(d.Count(), 0);
}

TEST(Dictionary, ManyRemovalsKeepTheRestIntact) {
  Dictionary d;
  for (int i = 0; i < 1000; ++i) d.Add(Variant(i), Variant(i * 2));
  for (int i = 0; i < 1000; i += 2) d.Remove(Variant(i));
  EXPECT_EQ(d.Count(), 500);
  EXPECT_EQ(d.find(Variant(999))->integer(), 1998);
  // Every even key is gone, so the first key left is 1 and 999 still maps to 1998.
  EXPECT_EQ(d.Keys().front().integer(), 1);
}

}  // namespace
}  // namespace vaxor
