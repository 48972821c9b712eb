#pragma once
// The runtime rounds halves to the even neighbour ("banker's rounding") wherever it turns a
// number into a whole one: CLng(2.5) is 2, CLng(3.5) is 4.

#include <cmath>

namespace vaxor::rt {

inline double roundHalfEven(double x) {
  const double below = std::floor(x);
  const double rest = x - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace vaxor::rt
