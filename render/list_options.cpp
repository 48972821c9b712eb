/*
 * Turns the raw option Variants of a list call into a ListOptions, rewriting each input Variant to
 * its normalised form as it goes. Whole-number options go through wholeNumber in a fixed order, so
 * an error thrown on one leaves the earlier ones already rewritten. Switches count as on only when
 * they are the number 1. The article limit is kept only when numeric. The width options are stored
 * raw and converted by CutWidth on first use.
 */
#include "render/list_options.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::render {
namespace {

// Positions of the options within the span, in the order the label writes them.
enum Option : std::size_t {
  kClassId,
  kIncludeChild,
  kSpecialId,
  kArticleNum,
  kInfoType,
  kPaginationNum,
  kShowCols,
  kShowType,
  kTitleMaxLen,
  kContentMaxLen,
  kOutMaxLen,
  kHot,
  kElite,
  kShowInfoLevel,
  kOrderField,
  kOrderType,
  kDateNum,
  kImgWidth,
  kImgHeight,
};

bool isEmptyOption(const Variant& v) {
  return v.isEmpty() || (v.isString() && v.str().empty());
}

// A whole number option: `fallback` when empty, written back as a number.
int32_t wholeNumber(Variant& v, int32_t fallback) {
  if (isEmptyOption(v)) {
    v = Variant(fallback);
    return fallback;
  }
  // Values outside 32 bits throw Overflow here instead of being narrowed silently.
  const int64_t n = db::sqlInteger(v);
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
    throw ScriptError(err::Overflow);
  }
  v = Variant(static_cast<int32_t>(n));
  return static_cast<int32_t>(n);
}

// A switch option that is on when it is the number 1, as the label editor writes it.
bool isOne(const Variant& v) {
  // Only a numeric value equal to 1 is on: "1.0" turns a switch on, "2" or "yes" does not.
  if (v.isNull() || isEmptyOption(v) || !rt::IsNumeric(v)) return false;
  return rt::CDbl(v) == 1;
}

}  // namespace

bool CutWidth::given() const {
  return !isEmptyOption(raw_);
}

int64_t CutWidth::value() const {
  if (!value_) {
    // Clamping before the cast keeps the conversion defined, and 9e15 lies below 2^53, so the
    // whole part is exact. For example, "12.7" gives 12 and "-3.2" gives -4.
    constexpr double kBound = 9.0e15;  // beyond any text's width, and exact as a double
    const double width = std::floor(rt::CDbl(raw_));
    value_ = static_cast<int64_t>(std::clamp(width, -kBound, kBound));
  }
  return *value_;
}

bool ListOptions::everyInfoLevel() const {
  const std::optional<double> level = rt::parseNumber(infoLevel);
  // Blanks were already removed, so " 9 9" is read as 99 and also counts as every level.
  return level && *level == 99;
}

ListOptions readListOptions(Variant& fileExt, std::span<Variant> options, Variant* pageNumber) {
  if (options.size() != kListOptionCount) throw ScriptError(err::WrongArgCount);
  ListOptions o;
  if (isEmptyOption(fileExt)) fileExt = Variant(u"html");
  o.fileExt = rt::text(fileExt);
  // The cleaned text is written back so that callers see the same level.
  o.infoLevel = rt::Replace(rt::text(options[kShowInfoLevel]), u" ", u"");
  options[kShowInfoLevel] = Variant(o.infoLevel);
  o.showType = wholeNumber(options[kShowType], 1);
  o.columns = wholeNumber(options[kShowCols], 1);
  o.perPage = wholeNumber(options[kPaginationNum], 0);
  o.infoType = wholeNumber(options[kInfoType], 0);
  o.classId = wholeNumber(options[kClassId], 0);
  o.specialId = wholeNumber(options[kSpecialId], 0);
  if (pageNumber) o.pageNumber = wholeNumber(*pageNumber, 0);

  o.includeChild = isOne(options[kIncludeChild]);
  const Variant& limit = options[kArticleNum];
  // A non-numeric limit leaves articleLimit empty; fractional values such as 2.5 are kept as they
  // are.
  if (!limit.isNull() && !isEmptyOption(limit) && rt::IsNumeric(limit)) {
    o.articleLimit = rt::CDbl(limit);
  }
  o.titleWidth = CutWidth(options[kTitleMaxLen]);
  o.contentWidth = CutWidth(options[kContentMaxLen]);
  o.cutSuffix = rt::text(options[kOutMaxLen]);
  o.hotOnly = isOne(options[kHot]);
  o.eliteOnly = isOne(options[kElite]);
  o.orderField = rt::text(options[kOrderField]);
  o.orderType = rt::text(options[kOrderType]);
  if (!isEmptyOption(options[kDateNum])) o.dateNum = options[kDateNum];
  o.imageWidth = rt::text(options[kImgWidth]);
  o.imageHeight = rt::text(options[kImgHeight]);
  return o;
}

}  // namespace vaxor::render
