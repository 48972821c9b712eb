/*
 * Turns a link template into a table of its labels and the literal text between them, then uses
 * that table to cut a matched record into the link fields. analyseRecord expects the shape
 * expressionTable builds: label rows in position order, column 5 of each holding the literal
 * before its label, and a final row holding the trailing literal.
 */
#include "collector/link_records.h"

#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::collector {
namespace {

constexpr std::u16string_view kSeparator = u"</>";

std::u16string* fieldFor(std::u16string_view label, LinkFields& fields) {
  if (label == kLinkLabels[0]) return &fields.url;
  if (label == kLinkLabels[1]) return &fields.title;
  if (label == kLinkLabels[2]) return &fields.date;
  if (label == kLinkLabels[3]) return &fields.pic;
  return nullptr;
}

// Any other shape than two dimensions, at least six columns and one row raises
// SubscriptOutOfRange.
std::size_t rowsOf(const Array& table) {
  if (table.dims.size() != 2 || table.dims[1] < 6 || table.dims[0] == 0) {
    throw ScriptError(err::SubscriptOutOfRange);
  }
  return table.dims[0];
}

}  // namespace

std::optional<Array> expressionTable(std::u16string_view templateText,
                                     const std::vector<std::u16string>& labels) {
  struct Row {
    std::u16string label;
    int32_t position;
  };
  std::vector<Row> rows;
  for (const std::u16string& label : labels) {
    // Only the first occurrence of each label counts; positions are 1-based and 0 means absent.
    const int32_t at = rt::InStr(templateText, label);
    if (at > 0) rows.push_back({label, at});
  }
  if (rows.empty()) return std::nullopt;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (rows[j].position < rows[i].position) std::swap(rows[i], rows[j]);
    }
  }
  // Example: `<a href="[LinkURL]">[LinkTitle]</a>` finds [LinkURL] at 10 and [LinkTitle] at 21, so
  // column 5 holds `<a href="`, then `">`, and in the final row `</a>`.
  Array table;
  table.dims = {rows.size() + 1, 6};
  table.items.resize(table.dims[0] * 6);
  int32_t previousEnd = 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int32_t position = rows[i].position;
    const int32_t length = rt::Len(rows[i].label);
    table.at(i, 0) = Variant(rows[i].label);
    table.at(i, 1) = Variant(position);
    table.at(i, 2) = Variant(position - 1);
    table.at(i, 3) = Variant(length - 1);
    table.at(i, 4) = Variant(position + length);
    table.at(i, 5) = Variant(rt::Mid(templateText, previousEnd, position - previousEnd));
    previousEnd = position + length;
  }
  table.at(rows.size(), 5) = Variant(rt::Mid(templateText, previousEnd));
  return table;
}

Analysis analyseRecord(const Array& table, std::u16string_view record, LinkFields& fields) {
  const std::size_t rows = rowsOf(table);
  const std::size_t last = rows - 1;
  Analysis result;
  std::u16string text(record);
  for (std::size_t i = 0; i < rows; ++i) {
    const std::u16string literal = rt::text(table.at(i, 5));
    const int32_t length = rt::Len(literal);
    // A literal met once, or not at all, is replaced in place; a repeated first literal is taken
    // to open the record and a repeated last one to close it, while a repeated middle one stops
    // the split and leaves the fields as they were.
    if (rt::InStr(text, literal) == rt::InStrRev(text, literal)) {
      text = rt::Replace(text, literal, kSeparator);
    } else if (i == 0) {
      text = std::u16string(kSeparator) + rt::Mid(text, length + 1);
    } else if (i == last) {
      text = rt::Left(text, rt::Len(text) - length) + std::u16string(kSeparator);
    } else {
      result.record = std::move(text);
      return result;
    }
  }
  // pieces[0] is the text before the first separator, so row i takes pieces[i + 1]:
  // `</>/n/1.htm</>Title</>` gives url "/n/1.htm" and title "Title".
  const std::vector<std::u16string> pieces = rt::Split(text, kSeparator);
  fields = LinkFields();
  for (std::size_t i = 0; i < last; ++i) {
    std::u16string* field = fieldFor(rt::text(table.at(i, 0)), fields);
    if (i + 1 >= pieces.size()) {
      result.tooFew = true;
    } else if (field) {
      *field = pieces[i + 1];
    }
  }
  result.split = true;
  result.record = std::move(text);
  return result;
}

}  // namespace vaxor::collector
