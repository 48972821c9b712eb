#pragma once
// Arguments of the regular-expression objects, converted as the legacy objects' typed
// parameters converted them: Null is a type mismatch there, not an invalid use of Null.

#include <cstdint>
#include <string>

#include "host/runtime.h"
#include "host/script_error.h"
#include "host/variant.h"

namespace vaxor::regex {

inline const Variant& notNull(const Variant& v) {
  if (v.isNull()) throw ScriptError(err::TypeMismatch);
  return v;
}

inline std::u16string textArgument(const Variant& v) {
  return rt::CStr(notNull(v));
}
inline bool boolArgument(const Variant& v) {
  return rt::CBool(notNull(v));
}
inline int32_t longArgument(const Variant& v) {
  return rt::CLng(notNull(v));
}

}  // namespace vaxor::regex
