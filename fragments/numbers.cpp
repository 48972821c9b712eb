/*
 * Turns request and tag values into checked integers. Ids go through the database layer's integer
 * check; other values go through wholeNumber, with a fallback.
 */
#include "fragments/numbers.h"

#include <cmath>

#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::fragments {

int64_t requestId(const Variant& value) {
  if (value.isEmpty() || value.isNull()) return 0;
  return db::sqlInteger(value);
}

std::optional<int64_t> wholeNumber(const Variant& value) {
  if (!rt::IsNumeric(value)) return std::nullopt;
  double number = rt::CDbl(value);
  // Rejects fractions and anything beyond ±2147483647, e.g. 2.5 or 3000000000, so the callers'
  // casts to int32_t keep the value.
  if (std::trunc(number) != number || std::fabs(number) > 2147483647.0) return std::nullopt;
  return static_cast<int64_t>(number);
}

int32_t repairInRange(Variant& value, int32_t low, int32_t high, int32_t fallback) {
  auto number = wholeNumber(value);
  if (number && *number >= low && *number <= high) return static_cast<int32_t>(*number);
  value = Variant(fallback);
  return fallback;
}

bool isPositive(const Variant& value) {
  return rt::compare(value, Variant(0)) == 1;
}

int32_t displayType(const Variant& value) {
  auto number = wholeNumber(value);
  return number ? static_cast<int32_t>(*number) : -1;
}

}  // namespace vaxor::fragments
