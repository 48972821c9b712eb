/*
 * Implements Array storage and Variant's copying, equality and type names. An Array keeps its
 * items in one flat vector in which the first index varies fastest. A Variant holds an Array
 * through a shared_ptr, which its copy constructor replaces with a fresh copy, so arrays behave as
 * values. sameAs treats values of different types as unequal, and Array equality applies it item
 * by item.
 */
#include "host/variant.h"

#include <limits>

namespace vaxor {

Array Array::vector(std::vector<Variant> values) {
  Array a;
  // A vector is one dimension as long as its items.
  a.dims = {values.size()};
  a.items = std::move(values);
  return a;
}

Variant& Array::at(std::size_t i) { return items.at(i); }
const Variant& Array::at(std::size_t i) const { return items.at(i); }
// The first index varies fastest: in a 3 by 2 array, (1, 1) is item 1 + 1 * 3 = 4; at() checks
// only that flat index and throws std::out_of_range past the end.
Variant& Array::at(std::size_t i, std::size_t j) { return items.at(i + j * dims.at(0)); }
const Variant& Array::at(std::size_t i, std::size_t j) const {
  return items.at(i + j * dims.at(0));
}

bool Array::operator==(const Array& other) const {
  if (dims != other.dims || items.size() != other.items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].sameAs(other.items[i])) return false;
  }
  return true;
}

Variant Variant::number(int64_t n) {
  // Values in 32-bit range become Integer, reported as "Long"; larger ones become Double, which
  // holds them exactly only up to 2^53.
  if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
    return Variant(static_cast<int32_t>(n));
  }
  return Variant(static_cast<double>(n));
}

// Arrays are values in the legacy runtime: assigning one copies it.
Variant::Variant(const Variant& other) : v_(other.v_) {
  // Copying the Array copies its Variants through this same constructor, so nested arrays are
  // copied too.
  if (auto* a = std::get_if<std::shared_ptr<Array>>(&v_)) *a = std::make_shared<Array>(**a);
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // Copying through the constructor first gives arrays their fresh copy; the move then takes
    // that copy over.
    Variant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool Variant::isNumeric() const {
  auto t = type();
  // Only these three types count; a String holding digits is not numeric here.
  return t == VarType::Boolean || t == VarType::Integer || t == VarType::Double;
}

bool Variant::sameAs(const Variant& other) const {
  // Values of different types are never the same: Integer 1 and Double 1.0 differ.
  if (type() != other.type()) return false;
  switch (type()) {
    case VarType::Empty:
    case VarType::Null:
      return true;
    case VarType::Boolean:
      return boolean() == other.boolean();
    case VarType::Integer:
      return integer() == other.integer();
    case VarType::Double:
      return dbl() == other.dbl();
    case VarType::Date:
      return date() == other.date();
    case VarType::String:
      return str() == other.str();
    case VarType::Object:
      return object() == other.object();
    case VarType::Array:
      // Compares shapes first, then each item with sameAs.
      return array() == other.array();
  }
  return false;
}

std::u16string typeName(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return u"Empty";
    case VarType::Null: return u"Null";
    case VarType::Boolean: return u"Boolean";
    case VarType::Integer: return u"Long";
    case VarType::Double: return u"Double";
    case VarType::Date: return u"Date";
    case VarType::String: return u"String";
    case VarType::Object: return u"Object";
    case VarType::Array: return u"Variant()";
  }
  // Reached only for a type value outside the listed cases.
  return u"Unknown";
}

}  // namespace vaxor
