#pragma once
// "Scripting.Dictionary": values by key in insertion order. Keys compare as the runtime compares
// them: texts exactly (CompareMode 0) or ignoring case (1), numbers by value, a number never
// equal to a text.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/dispatch.h"

namespace vaxor {

class Dictionary : public Dispatch {
 public:
  enum class CompareMode { Binary = 0, Text = 1 };

  void Add(const Variant& key, Variant item);  // 457 when the key exists
  bool Exists(const Variant& key) const;
  // The item, or nullptr.
  const Variant* find(const Variant& key) const;
  // Item(key) read: a missing key is added with an Empty item, as the runtime does.
  Variant& Item(const Variant& key);
  void setItem(const Variant& key, Variant item);
  void Remove(const Variant& key);  // 32811 when missing
  void RemoveAll();
  // Renames a key; 32811 when missing, 457 when the new key exists.
  void setKey(const Variant& key, const Variant& newKey);
  std::vector<Variant> Keys() const;
  std::vector<Variant> Items() const;
  int32_t Count() const { return static_cast<int32_t>(index_.size()); }
  CompareMode compareMode() const { return mode_; }
  // Only while empty; error 5 otherwise.
  void setCompareMode(CompareMode mode);

  std::u16string_view progId() const override { return u"Scripting.Dictionary"; }
  const MemberDirectory& members() const override;

 private:
  struct Entry {
    Variant key;
    Variant item;
    bool removed = false;
  };
  std::u16string hashKey(const Variant& key) const;
  void compact();

  CompareMode mode_ = CompareMode::Binary;
  std::vector<Entry> entries_;
  std::unordered_map<std::u16string, std::size_t> index_;
  std::size_t removed_ = 0;
};

inline constexpr int32_t kElementNotFound = 32811;

}  // namespace vaxor
