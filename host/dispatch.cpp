#include "host/dispatch.h"

namespace vaxor {

void Args::require(std::size_t n) const {
  if (args_.size() < n) throw ScriptError(err::WrongArgCount);
}

std::u16string asciiLower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  }
  return out;
}

Variant invokeMember(const Variant& target, std::u16string_view name, CallKind kind,
                     std::span<Variant> args) {
  if (!target.isObject() || !target.object()) throw ScriptError(err::ObjectRequired);
  return target.object()->invoke(name, kind, args);
}

}  // namespace vaxor
