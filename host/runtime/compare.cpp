// The runtime's comparison operators and "&" on values of any kind.

#include "host/runtime.h"
#include "host/runtime/text_compare.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

// Booleans and dates compare as the numbers they stand for (-1/0 and the serial).
double numberOf(const Variant& v) {
  switch (v.type()) {
    case VarType::Boolean:
      return v.boolean() ? -1 : 0;
    case VarType::Integer:
      return v.integer();
    case VarType::Double:
      return v.dbl();
    case VarType::Date:
      return v.date().serial;
    default:
      return 0;  // Empty
  }
}

int order(double a, double b) {
  return (a > b) - (a < b);
}

}  // namespace

std::optional<int> compare(const Variant& a, const Variant& b, bool textCompare) {
  if (a.isNull() || b.isNull()) return std::nullopt;
  for (const Variant* v : {&a, &b}) {
    if (v->isObject() || v->isArray()) throw ScriptError(err::TypeMismatch);
  }
  if (a.isString() && b.isString()) return compareText(a.str(), b.str(), textCompare);
  if (a.isString()) return b.isEmpty() ? compareText(a.str(), u"", textCompare) : 1;
  if (b.isString()) return a.isEmpty() ? compareText(u"", b.str(), textCompare) : -1;
  // What remains is numbers, dates and Empty, which counts as 0.
  return order(numberOf(a), numberOf(b));
}

bool equals(const Variant& a, const Variant& b) {
  return compare(a, b) == 0;
}

Variant concat(const Variant& a, const Variant& b) {
  if (a.isNull() && b.isNull()) return Variant(Null{});
  std::u16string joined = text(a);
  if (b.isString()) {
    joined += b.str();
  } else {
    joined += text(b);
  }
  return Variant(std::move(joined));
}

}  // namespace vaxor::rt
