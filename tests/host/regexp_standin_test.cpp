// Weak stand-ins for the few runtime conversions and the object factory that the regular-
// expression objects call, so that their tests link before those parts are built. The real
// definitions take precedence as soon as they are linked in; this file can then be deleted.

#include <cmath>
#include <string>

#include "host/page/factory.h"
#include "host/runtime.h"

namespace vaxor {
namespace rt {

[[gnu::weak]] std::u16string CStr(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return u"";
    case VarType::Null:
      throw ScriptError(err::InvalidUseOfNull);
    case VarType::String:
      return v.str();
    case VarType::Boolean:
      return v.boolean() ? u"True" : u"False";
    case VarType::Integer: {
      const std::string digits = std::to_string(v.integer());
      return std::u16string(digits.begin(), digits.end());
    }
    default:
      throw ScriptError(err::TypeMismatch);
  }
}

[[gnu::weak]] bool CBool(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return false;
    case VarType::Boolean:
      return v.boolean();
    case VarType::Integer:
      return v.integer() != 0;
    case VarType::Double:
      return v.dbl() != 0;
    default:
      throw ScriptError(err::TypeMismatch);
  }
}

[[gnu::weak]] int32_t CLng(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return 0;
    case VarType::Boolean:
      return v.boolean() ? -1 : 0;
    case VarType::Integer:
      return v.integer();
    case VarType::Double:
      return static_cast<int32_t>(std::nearbyint(v.dbl()));
    default:
      throw ScriptError(err::TypeMismatch);
  }
}

}  // namespace rt

[[gnu::weak]] void ObjectFactory::add(std::u16string_view progId, Maker make) {
  makers_[asciiLower(progId)] = std::move(make);
}

[[gnu::weak]] bool ObjectFactory::has(std::u16string_view progId) const {
  return makers_.contains(asciiLower(progId));
}

[[gnu::weak]] ObjectPtr ObjectFactory::create(std::u16string_view progId) const {
  auto it = makers_.find(asciiLower(progId));
  if (it == makers_.end()) throw ScriptError(err::CannotCreateObject);
  return it->second();
}

}  // namespace vaxor
