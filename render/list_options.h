#pragma once
// The 19 options of a list label and the page arguments of a list call, normalised: empty
// numbers get their defaults, the others must be whole numbers. The article list and the
// product list take the same options.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/variant.h"

namespace vaxor::render {

inline constexpr std::size_t kListOptionCount = 19;

// A width option of the cutting helpers: empty for no cutting. It is converted when first used,
// so that a list that never cuts never fails on it; a text that is no number is 13.
class CutWidth {
 public:
  CutWidth() = default;
  explicit CutWidth(Variant raw) : raw_(std::move(raw)) {}
  bool given() const;
  // The whole part of the number, as the cutting helpers compare widths.
  int64_t value() const;

 private:
  Variant raw_;
  mutable std::optional<int64_t> value_;
};

struct ListOptions {
  std::u16string fileExt;     // FileExt: "html" when empty
  int32_t classId = 0;        // option 0
  bool includeChild = false;  // option 1 is 1
  int32_t specialId = 0;      // option 2
  // Option 3: the number of items after which the block stops growing; none when empty or
  // not a number (no count ever equals it).
  std::optional<double> articleLimit;
  int32_t infoType = 0;        // option 4
  int32_t perPage = 0;         // option 5: 0 for one block without pages
  int32_t columns = 1;         // option 6
  int32_t showType = 1;        // option 7: accepted, without effect
  CutWidth titleWidth;         // option 8
  CutWidth contentWidth;       // option 9
  std::u16string cutSuffix;    // option 10
  bool hotOnly = false;        // option 11 is 1
  bool eliteOnly = false;      // option 12 is 1
  std::u16string infoLevel;    // option 13 without blanks; 99 for every level
  std::u16string orderField;   // option 14
  std::u16string orderType;    // option 15
  Variant dateNum;             // option 16: empty for no limit
  std::u16string imageWidth;   // option 17
  std::u16string imageHeight;  // option 18
  int32_t pageNumber = 0;      // cPageNum: 0 for every page, n for page n alone
  // Whether option 13 asks for every level.
  bool everyInfoLevel() const;
};

// Normalises `fileExt`, the options (exactly kListOptionCount) and, when given, the page number
// in place, in the order the interface fixes, and gives their typed form. A number option that is
// no whole number is 13 (6 beyond 32 bits); the options normalised before it stay normalised.
ListOptions readListOptions(Variant& fileExt, std::span<Variant> options, Variant* pageNumber);

}  // namespace vaxor::render
