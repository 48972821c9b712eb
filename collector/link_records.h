#pragma once
// Link templates with labels ("<a href=\"[LinkURL]\">[LinkTitle]</a>"): the expression table of
// a template, and the splitting of one matched link record into the four link fields.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

namespace vaxor::collector {

inline constexpr std::array<std::u16string_view, 4> kLinkLabels = {
    u"[LinkURL]", u"[LinkTitle]", u"[LinkDate]", u"[LinkPic]"};

// What analyse took from the last record, held for the list harvest of the same request.
struct LinkFields {
  std::u16string url, title, date, pic;
};

inline constexpr std::u16string_view kNoLabelFound = u"没有任何标签被发现";
inline constexpr std::u16string_view kCannotSplit = u"此条记录不能被正确处理，请考虑手动分割。";
inline constexpr std::u16string_view kTooFewPieces =
    u"此条记录分割出的字段少于标签，缺少的字段留空。";

// The table of `labels` found in `templateText` (one row per found label, by position, six
// columns, plus a final row holding the trailing literal in column 5); nullopt when no label
// occurs.
std::optional<Array> expressionTable(std::u16string_view templateText,
                                     const std::vector<std::u16string>& labels);

// The outcome of splitting one record.
struct Analysis {
  bool split = false;    // false: a middle literal occurs twice; the fields keep their values
  bool tooFew = false;   // fewer pieces than labels: the missing fields were left empty
  std::u16string record;  // the record with every literal replaced by "</>"
};
// Splits `record` by `table` into `fields`.
Analysis analyseRecord(const Array& table, std::u16string_view record, LinkFields& fields);

}  // namespace vaxor::collector
