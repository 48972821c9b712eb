// Label files as the administration pages leave them: any bytes, in the encoding that a
// byte-order mark or the XML declaration names.

#include <variant>

#include "labels/label_file.h"
#include "tests/fuzz/harness.h"

using namespace vaxor;

VAXOR_FUZZ_HARNESS(label_file) {
  auto parsed = labels::parseLabelFile(input);
  if (auto* label = std::get_if<labels::LabelFile>(&parsed)) (void)label->type();
}
