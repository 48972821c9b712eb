#pragma once
// Readable text in test messages.

#include <concepts>
#include <string>
#include <string_view>

#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::test {

inline std::string u8(std::u16string_view text) { return toUtf8(text); }
template <std::same_as<Variant> V>
std::string u8(const V& value) {
  return toUtf8(rt::text(value));
}

}  // namespace vaxor::test
