#pragma once
// How the fragments read the numbers that pages and template tags hand them: ids must be whole
// numbers before they reach a statement, and display types, counts and lengths that do not read
// as a number fall back to the method's default.

#include <cstdint>
#include <optional>

#include "host/variant.h"

namespace vaxor::fragments {

// An id from the request: Empty and Null mean "none" (0); anything else must be a whole number,
// so that "1 or 1=1" is ScriptError 13 and never part of a statement.
int64_t requestId(const Variant& value);

// The value as a whole number when it reads as one (Empty reads as 0); nullopt for texts that are
// not numbers and for fractions.
std::optional<int64_t> wholeNumber(const Variant& value);

// `value` when it is a whole number from `low` to `high`; otherwise `fallback`, which is also
// written back into the caller's variable.
int32_t repairInRange(Variant& value, int32_t low, int32_t high, int32_t fallback);

// The runtime's test "value > 0" on a stored number; Null is not greater.
bool isPositive(const Variant& value);

// The viewer's rights level. The component is never told it, so it counts as 0, the strongest:
// no class or special is closed to it.
inline constexpr int32_t kViewerPurview = 0;

// A display type: the whole number it reads as, or -1 (none of the listed types) otherwise.
int32_t displayType(const Variant& value);

}  // namespace vaxor::fragments
