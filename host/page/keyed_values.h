#pragma once
// An ordered collection of named values whose names compare ignoring ASCII case, as the host's
// request collections, session and application contents are.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/variant.h"

namespace vaxor {

class KeyedValues {
 public:
  // The value stored under `key`, or nullptr.
  const Variant* find(std::u16string_view key) const;
  Variant* find(std::u16string_view key);
  // The value, or Empty.
  Variant get(std::u16string_view key) const;
  void set(std::u16string_view key, Variant value);
  bool erase(std::u16string_view key);
  void clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }
  const std::vector<std::pair<std::u16string, Variant>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::u16string, Variant>> items_;
};

}  // namespace vaxor
