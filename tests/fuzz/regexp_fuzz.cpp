// Patterns of the legacy dialect as pages and collection rules give them: the translation to
// PCRE2, compilation, and test, execute and replace ("$" forms) on a subject.

#include <cstdlib>

#include "host/encoding.h"
#include "host/regexp/dialect.h"
#include "host/regexp/regexp.h"
#include "host/script_error.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace vaxor;

VAXOR_FUZZ_HARNESS(regexp) {
  fuzz::FuzzInput in(input);
  const uint8_t flags = in.byte();
  const regex::Flags chosen{.ignoreCase = (flags & 1) != 0,
                            .global = (flags & 2) != 0,
                            .multiLine = (flags & 4) != 0};
  const std::u16string pattern = fromUtf8(in.part());
  const std::u16string replacement = fromUtf8(in.part());
  const std::u16string subject = fromUtf8(in.rest());
  try {
    (void)regex::translatePattern(pattern, chosen.multiLine);
  } catch (const ScriptError& e) {
    if (e.number() != 5017) std::abort();
  }
  try {
    auto compiled = regex::compile(pattern, chosen);
    const bool found = compiled->test(subject);
    const auto matches = compiled->execute(subject);
    if (found != !matches.empty()) std::abort();
    for (const auto& match : matches) {
      if (match.firstIndex + match.length > subject.size() ||
          match.subMatches.size() != compiled->groupCount()) {
        std::abort();
      }
    }
    (void)compiled->replace(subject, replacement);
  } catch (const ScriptError& e) {
    // A malformed pattern (5017) or a match beyond the engine's limits (28).
    if (e.number() != 5017 && e.number() != regex::OutOfStackSpace) std::abort();
  }
}
