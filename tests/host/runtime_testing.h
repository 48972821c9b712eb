#pragma once
// Helpers shared by the runtime's tables of cases.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::testing {

// The runtime error number a call raises, or 0 when it returns.
template <class F>
int32_t errorNumber(F&& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.number();
  }
  return 0;
}

// Readable failure messages for wide texts.
inline std::string show(std::u16string_view s) {
  return toUtf8(s);
}

}  // namespace vaxor::testing
