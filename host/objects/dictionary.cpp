/*
 * Keeps entries in a vector in insertion order and finds them through a hash map from a typed text
 * key to the entry's position. hashKey turns a variant into that text with a one-letter type
 * prefix, so a number never matches a text, and it lowers texts in Text mode. Remove marks entries
 * instead of shifting the vector, so positions in the map stay valid. Both structures are rebuilt
 * once more than half of the entries are marked. The member table exposes all this to scripts,
 * with Item as the default member.
 */
#include "host/objects/dictionary.h"

#include "host/runtime.h"

namespace vaxor {

std::u16string Dictionary::hashKey(const Variant& key) const {
  switch (key.type()) {
    case VarType::Empty:
      return u"e";
    case VarType::Null:
      return u"z";
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Double:
      // Booleans, integers and doubles share the n prefix and go through CDbl, so an Integer 1 and
      // a Double 1.0 give one key.
      return u"n" + rt::formatNumber(rt::CDbl(key));
    case VarType::Date:
      return u"d" + rt::formatNumber(key.date().serial);
    case VarType::String:
      return u"s" + (mode_ == CompareMode::Text ? rt::LCase(key.str()) : key.str());
    case VarType::Object: {
      // Objects are keyed by the address of the object they hold, that is, by identity.
      auto address = reinterpret_cast<uintptr_t>(key.object().get());
      return u"o" + rt::formatNumber(static_cast<double>(address));
    }
    case VarType::Array:
      // Arrays fall through to the type-mismatch error, so they cannot be keys.
      break;
  }
  throw ScriptError(err::TypeMismatch);
}

void Dictionary::Add(const Variant& key, Variant item) {
  std::u16string h = hashKey(key);
  // The check comes before any change, so a duplicate key leaves the dictionary as it was.
  if (index_.contains(h)) throw ScriptError(err::KeyExists);
  index_.emplace(std::move(h), entries_.size());
  // The new position is the vector's length before the push: in a fresh dictionary the third Add
  // gets position 2.
  entries_.push_back({key, std::move(item)});
}

const Variant* Dictionary::find(const Variant& key) const {
  auto it = index_.find(hashKey(key));
  return it == index_.end() ? nullptr : &entries_[it->second].item;
}

bool Dictionary::Exists(const Variant& key) const { return find(key) != nullptr; }

Variant& Dictionary::Item(const Variant& key) {
  std::u16string h = hashKey(key);
  auto it = index_.find(h);
  // The returned reference points into entries_. A later add that grows the vector, or a
  // compaction, invalidates it.
  if (it != index_.end()) return entries_[it->second].item;
  index_.emplace(std::move(h), entries_.size());
  // Reading a missing key adds it with an Empty item, so Count grows after such a read.
  entries_.push_back({key, Variant()});
  return entries_.back().item;
}

void Dictionary::setItem(const Variant& key, Variant item) { Item(key) = std::move(item); }

void Dictionary::Remove(const Variant& key) {
  auto it = index_.find(hashKey(key));
  if (it == index_.end()) throw ScriptError(kElementNotFound, u"Element not found");
  Entry& e = entries_[it->second];
  // The key and item are cleared now, so the removed values are dropped at once rather than at
  // compaction.
  e.removed = true;
  e.key = Variant();
  e.item = Variant();
  index_.erase(it);
  // Marked entries are counted against the vector's length. With 4 entries, the third removal (3 >
  // 2) compacts.
  if (++removed_ > entries_.size() / 2) compact();
}

void Dictionary::compact() {
  std::vector<Entry> kept;
  kept.reserve(index_.size());
  for (auto& e : entries_) {
    if (!e.removed) kept.push_back(std::move(e));
  }
  entries_ = std::move(kept);
  index_.clear();
  // Positions change in compaction, so every surviving key is hashed again under the current mode.
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(hashKey(entries_[i].key), i);
  removed_ = 0;
}

void Dictionary::RemoveAll() {
  entries_.clear();
  index_.clear();
  removed_ = 0;
}

void Dictionary::setKey(const Variant& key, const Variant& newKey) {
  auto it = index_.find(hashKey(key));
  if (it == index_.end()) throw ScriptError(kElementNotFound, u"Element not found");
  std::u16string h = hashKey(newKey);
  // The new key is checked before the old one is erased, so a failure leaves the entry under its
  // old key.
  if (index_.contains(h)) throw ScriptError(err::KeyExists);
  std::size_t at = it->second;
  index_.erase(it);
  index_.emplace(std::move(h), at);
  entries_[at].key = newKey;
}

std::vector<Variant> Dictionary::Keys() const {
  std::vector<Variant> out;
  out.reserve(index_.size());
  for (const auto& e : entries_) {
    // Marked entries are skipped, so Keys and Items keep insertion order and match each other
    // position by position.
    if (!e.removed) out.push_back(e.key);
  }
  return out;
}

std::vector<Variant> Dictionary::Items() const {
  std::vector<Variant> out;
  out.reserve(index_.size());
  for (const auto& e : entries_) {
    if (!e.removed) out.push_back(e.item);
  }
  return out;
}

void Dictionary::setCompareMode(CompareMode mode) {
  // The test is on the map, so a dictionary emptied by Remove or RemoveAll may change mode again.
  if (!index_.empty()) throw ScriptError(err::InvalidCall);
  mode_ = mode;
}

const MemberDirectory& Dictionary::members() const {
  static const MemberTable<Dictionary> table =
      MemberTable<Dictionary>()
          .method(u"Add", 2,
                  [](Dictionary& d, Args& a) {
                    d.Add(a[0], a[1]);
                    return Variant();
                  })
          .method(u"Exists", 1, [](Dictionary& d, Args& a) { return Variant(d.Exists(a[0])); })
          .property(
              u"Item", 1, [](Dictionary& d, Args& a) { return d.Item(a[0]); },
              [](Dictionary& d, Args& a) {
                d.setItem(a[0], a[1]);
                return Variant();
              })
          .property(u"Key", 1, nullptr,
                    [](Dictionary& d, Args& a) {
                      d.setKey(a[0], a[1]);
                      return Variant();
                    })
          .method(u"Remove", 1,
                  [](Dictionary& d, Args& a) {
                    d.Remove(a[0]);
                    return Variant();
                  })
          .method(u"RemoveAll", 0,
                  [](Dictionary& d, Args&) {
                    d.RemoveAll();
                    return Variant();
                  })
          .method(u"Keys", 0, [](Dictionary& d, Args&) { return Variant(Array::vector(d.Keys())); })
          .method(u"Items", 0,
                  [](Dictionary& d, Args&) { return Variant(Array::vector(d.Items())); })
          .property(
              u"Count", [](Dictionary& d, Args&) { return Variant(d.Count()); }, nullptr)
          .property(
              u"CompareMode",
              [](Dictionary& d, Args&) { return Variant(static_cast<int32_t>(d.compareMode())); },
              [](Dictionary& d, Args& a) {
                // The value is converted with CLng first; only 0 (Binary) and 1 (Text) are then
                // accepted.
                int32_t mode = rt::CLng(a.newValue());
                if (mode != 0 && mode != 1) throw ScriptError(err::InvalidCall);
                d.setCompareMode(static_cast<CompareMode>(mode));
                return Variant();
              })
          .defaultMember(u"Item");
  return table;
}

}  // namespace vaxor
