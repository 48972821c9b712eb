/*
 * Exposes the result of an Execute to pages as three dispatch objects: a collection of matches,
 * one object per match, and one group collection per match. makeMatchCollection moves the matches
 * into one immutable shared list. Each Match or SubMatches object holds that list plus an index,
 * so it stays usable after the collection that made it is released, and no match text is copied.
 * Each class builds its member table once, in a function-local static. Item is the default member
 * of both collections and Value that of a match.
 */
#include "host/regexp/match_objects.h"

#include "host/regexp/argument.h"

namespace vaxor {
namespace {

using MatchList = std::shared_ptr<const std::vector<regex::Match>>;

Variant count(std::size_t n) {
  return Variant::number(static_cast<int64_t>(n));
}

// Item(i) of a collection of `size` elements: 0-based, error 5 outside.
std::size_t itemIndex(Args& a, std::size_t size) {
  // Item(i) is 0-based: for a size of 3, Item(2) is the last element and Item(3) or Item(-1) is
  // error 5.
  const int32_t i = regex::longArgument(a[0]);
  if (i < 0 || static_cast<std::size_t>(i) >= size) throw ScriptError(err::InvalidCall);
  return static_cast<std::size_t>(i);
}

class SubMatchCollection : public Dispatch {
 public:
  SubMatchCollection(MatchList list, std::size_t index) : list_(std::move(list)), index_(index) {}

  std::u16string_view progId() const override { return u"ISubMatches"; }
  const MemberDirectory& members() const override {
    static const MemberTable<SubMatchCollection> table = [] {
      MemberTable<SubMatchCollection> t;
      auto item = [](SubMatchCollection& self, Args& a) -> Variant {
        // Slot 0 of subMatches holds group 1, so Item(0) is the first bracketed group.
        const auto& group = self.groups()[itemIndex(a, self.groups().size())];
        return group ? Variant(*group) : Variant();  // a group that did not take part: Empty
      };
      // No setter is given here or for the other properties.
      t.property(
          u"Count", [](SubMatchCollection& self, Args&) { return count(self.groups().size()); },
          nullptr);
      t.method(u"Item", 1, item);
      t.defaultMember(u"Item");
      return t;
    }();
    return table;
  }

 private:
  const std::vector<std::optional<std::u16string>>& groups() const {
    return (*list_)[index_].subMatches;
  }

  MatchList list_;
  std::size_t index_;
};

class MatchObject : public Dispatch {
 public:
  MatchObject(MatchList list, std::size_t index) : list_(std::move(list)), index_(index) {}

  std::u16string_view progId() const override { return u"IMatch2"; }
  const MemberDirectory& members() const override {
    static const MemberTable<MatchObject> table = [] {
      MemberTable<MatchObject> t;
      auto value = [](MatchObject& self, Args&) { return Variant(self.match().value); };
      t.property(
          u"FirstIndex", [](MatchObject& self, Args&) { return count(self.match().firstIndex); },
          nullptr);
      t.property(
          u"Length", [](MatchObject& self, Args&) { return count(self.match().length); }, nullptr);
      t.property(u"Value", value, nullptr);
      t.defaultMember(u"Value");
      t.property(
          u"SubMatches",
          [](MatchObject& self, Args&) {
            // The group collection shares the same list and index, so it reads the groups of this
            // very match.
            return Variant(
                ObjectPtr(std::make_shared<SubMatchCollection>(self.list_, self.index_)));
          },
          nullptr);
      return t;
    }();
    return table;
  }

 private:
  // The index was range-checked by itemIndex when this object was made, and the list never
  // changes, so no check is needed here.
  const regex::Match& match() const { return (*list_)[index_]; }

  MatchList list_;
  std::size_t index_;
};

class MatchCollection : public Dispatch {
 public:
  explicit MatchCollection(MatchList list) : list_(std::move(list)) {}

  std::u16string_view progId() const override { return u"IMatchCollection2"; }
  const MemberDirectory& members() const override {
    static const MemberTable<MatchCollection> table = [] {
      MemberTable<MatchCollection> t;
      auto item = [](MatchCollection& self, Args& a) {
        const std::size_t i = itemIndex(a, self.list_->size());
        // Every call makes a new MatchObject, so two calls of Item(0) give distinct objects over
        // the same stored match.
        return Variant(ObjectPtr(std::make_shared<MatchObject>(self.list_, i)));
      };
      t.property(
          u"Count", [](MatchCollection& self, Args&) { return count(self.list_->size()); },
          nullptr);
      t.method(u"Item", 1, item);
      t.defaultMember(u"Item");
      return t;
    }();
    return table;
  }

 private:
  MatchList list_;
};

}  // namespace

ObjectPtr makeMatchCollection(std::vector<regex::Match> matches) {
  return std::make_shared<MatchCollection>(
      std::make_shared<const std::vector<regex::Match>>(std::move(matches)));
}

}  // namespace vaxor
