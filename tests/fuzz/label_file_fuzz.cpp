// Label files as the administration pages leave them: any bytes, in the encoding that a
// byte-order mark or the XML declaration names.

#include <cstdlib>
#include <variant>

#include "host/script_error.h"
#include "labels/label_file.h"
#include "tests/fuzz/harness.h"

using namespace vaxor;

VAXOR_FUZZ_HARNESS(label_file) {
  auto parsed = labels::parseLabelFile(input);
  if (auto* label = std::get_if<labels::LabelFile>(&parsed)) {
    try {
      (void)label->type();
    } catch (const ScriptError& e) {
      if (e.number() != err::Overflow) std::abort();
    }
  }
}
