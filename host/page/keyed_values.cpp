/*
 * Stores name-value pairs in a vector and finds them by a linear scan that folds only A to Z.
 * Lookups therefore cost time in proportion to the count, and insertion order is kept.
 */
#include "host/page/keyed_values.h"

namespace vaxor {
namespace {

bool sameKey(std::u16string_view a, std::u16string_view b) {
  // Folding never changes the number of units, so names of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const Variant* KeyedValues::find(std::u16string_view key) const {
  for (const auto& [k, v] : items_) {
    if (sameKey(k, key)) return &v;
  }
  return nullptr;
}

Variant* KeyedValues::find(std::u16string_view key) {
  for (auto& [k, v] : items_) {
    if (sameKey(k, key)) return &v;
  }
  return nullptr;
}

Variant KeyedValues::get(std::u16string_view key) const {
  const Variant* v = find(key);
  return v ? *v : Variant();
}

void KeyedValues::set(std::u16string_view key, Variant value) {
  if (Variant* v = find(key)) {
    *v = std::move(value);
  } else {
    // A new name keeps the spelling it was given. A later set under another case updates the value
    // but leaves that first spelling.
    items_.emplace_back(std::u16string(key), std::move(value));
  }
}

bool KeyedValues::erase(std::u16string_view key) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (sameKey(it->first, key)) {
      // set never adds a second entry under the same name, so the first match is the only one.
      items_.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace vaxor
