#pragma once
// The index text's sort: descending, a partition around the middle element that moves a second
// array along. It is not stable, and the order it leaves equal values in is part of the stored
// index text, so it is kept as it is rather than replaced by a library sort.

#include <cstddef>
#include <optional>
#include <utility>

namespace vaxor::segment {

// Sorts values[low..high] in descending order, swapping moved[] along. `compare(a, b)` gives
// -1, 0 or 1, or nullopt where the two do not compare (then neither is greater nor less).
// `swap(i, j)` exchanges element i and j of both arrays.
template <class Value, class ValueAt, class Compare, class Swap>
void quickSortDescending(std::ptrdiff_t low, std::ptrdiff_t high, ValueAt valueAt,
                         Compare compare, Swap swap) {
  // The two halves left after a partition are disjoint, so the larger one is sorted by the loop
  // and the smaller one by recursion: the same result, with a stack of logarithmic depth.
  while (low < high) {
    std::ptrdiff_t lo = low, hi = high;
    const std::ptrdiff_t middle = low + high >= 0 ? (low + high) / 2 : (low + high - 1) / 2;
    const Value pivot = valueAt(middle);
    while (lo <= hi) {
      while (compare(valueAt(lo), pivot) == std::optional<int>(1) && lo < high) ++lo;
      while (compare(valueAt(hi), pivot) == std::optional<int>(-1) && hi > low) --hi;
      if (lo <= hi) {
        swap(lo, hi);
        ++lo;
        --hi;
      }
    }
    if (hi - low < high - lo) {
      if (low < hi) quickSortDescending<Value>(low, hi, valueAt, compare, swap);
      low = lo;
    } else {
      if (lo < high) quickSortDescending<Value>(lo, high, valueAt, compare, swap);
      high = hi;
    }
  }
}

}  // namespace vaxor::segment
