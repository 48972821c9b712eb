#pragma once
// A fuzzing harness is written once and built two ways. With VAXOR_FUZZ_ENTRY (the clang tree of
// `./run fuzz`) it is libFuzzer's entry point; otherwise it registers itself by name in the
// replay program, which `./run test` runs over the harness's corpus in tests/fuzz/corpus/.
//
//   VAXOR_FUZZ_HARNESS(label_file) {
//     labels::parseLabelFile(input);
//   }
//
// A harness returns normally for every input: errors that the code under test reports (a
// ScriptError, an empty result) are expected; a crash, a sanitizer report, a hang or a leak is a
// fault.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vaxor::fuzz {

using Harness = void (*)(std::string_view input);
bool registerHarness(std::string_view name, Harness run);

}  // namespace vaxor::fuzz

#ifdef VAXOR_FUZZ_ENTRY
#define VAXOR_FUZZ_HARNESS(name)                                                   \
  static void vaxorFuzz_##name(std::string_view input);                            \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {   \
    vaxorFuzz_##name(std::string_view(reinterpret_cast<const char*>(data), size)); \
    return 0;                                                                      \
  }                                                                                \
  static void vaxorFuzz_##name(std::string_view input)
#else
#define VAXOR_FUZZ_HARNESS(name)                                                     \
  static void vaxorFuzz_##name(std::string_view input);                              \
  [[maybe_unused]] static const bool vaxorFuzzRegistered_##name =                    \
      vaxor::fuzz::registerHarness(#name, vaxorFuzz_##name);                         \
  static void vaxorFuzz_##name(std::string_view input)
#endif
