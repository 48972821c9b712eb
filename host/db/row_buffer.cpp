/*
 * Rows are kept flat in one cell vector, `columns_` cells per row and row after row, with every
 * text appended to one shared byte string and found by its offset and size. `read` turns a cell
 * into the page's Variant, choosing the type by the column's kind, and `stored` turns it into a
 * parameter for writing to another database.
 */
#include "host/db/row_buffer.h"

#include "host/db/iso_date.h"
#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::db {

// Both the cells and the bytes are cleared, so no text offset from an earlier result can point
// into the new bytes.
void RowBuffer::reset(int columns) {
  columns_ = columns;
  cells_.clear();
  bytes_.clear();
}

void RowBuffer::addInteger(int64_t value) {
  Cell cell;
  cell.type = CellType::Integer;
  cell.integer = value;
  cells_.push_back(cell);
}

void RowBuffer::addReal(double value) {
  Cell cell;
  cell.type = CellType::Real;
  cell.real = value;
  cells_.push_back(cell);
}

void RowBuffer::addText(std::string_view utf8) {
  Cell cell;
  cell.type = CellType::Text;
  cell.size = static_cast<uint32_t>(utf8.size());
  // The offset is taken before the append, so it marks where this text starts; offsets stay right
  // when `bytes_` grows and reallocates, where pointers into it would not.
  cell.offset = bytes_.size();
  bytes_.append(utf8);
  cells_.push_back(cell);
}

std::optional<SqlParam> RowBuffer::stored(std::size_t row, int column) const {
  // The index `row * columns_ + column` holds only if every row was added with exactly `columns_`
  // cells in column order; nothing checks the bounds.
  const Cell& cell = cells_[row * columns_ + column];
  switch (cell.type) {
    case CellType::Integer:
      return SqlParam{SqlParam::Kind::Integer, cell.integer, 0, {}};
    case CellType::Real:
      return SqlParam{SqlParam::Kind::Real, 0, cell.real, {}};
    case CellType::Text:
      return SqlParam{SqlParam::Kind::Text, 0, 0, std::string(textOf(cell))};
    // Null and LeftOut both give nullopt, so a cell that was never copied is written as NULL.
    default:
      return std::nullopt;
  }
}

bool RowBuffer::has(std::size_t row, int column) const {
  return cells_[row * columns_ + column].type != CellType::LeftOut;
}

namespace {

void assignText(Variant& out, std::string_view utf8) {
  if (out.isString()) {
    // Reuse the buffer the previous row's value left behind.
    std::u16string& s = out.str();
    s.clear();
    // ASCII bytes map one to one onto UTF-16 units, so such text is copied without decoding; the
    // first byte of 0x80 or above sends the whole text through `fromUtf8`.
    bool ascii = true;
    for (char c : utf8) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
    }
    if (ascii) {
      s.assign(utf8.begin(), utf8.end());
      return;
    }
    s = fromUtf8(utf8);
    return;
  }
  out = Variant(fromUtf8(utf8));
}

}  // namespace

void RowBuffer::read(std::size_t row, int column, ColumnKind kind, Variant& out) const {
  const Cell& cell = cells_[row * columns_ + column];
  switch (cell.type) {
    case CellType::Null:
    case CellType::LeftOut:
      out = Variant(Null{});
      return;
    case CellType::Integer:
      if (kind == ColumnKind::Boolean) {
        out = Variant(cell.integer != 0);
      } else if (kind == ColumnKind::Date) {
        // The integer itself becomes the Date's double value, so 45000 stored in a Date column
        // reads as `Date{45000.0}`.
        out = Variant(Date{static_cast<double>(cell.integer)});
      } else {
        out = Variant::number(cell.integer);
      }
      return;
    case CellType::Real:
      if (kind == ColumnKind::Boolean) {
        out = Variant(cell.real != 0);
      } else if (kind == ColumnKind::Date) {
        out = Variant(Date{cell.real});
      } else {
        out = Variant(cell.real);
      }
      return;
    case CellType::Text:
      break;
  }
  // Text that `parseStoredDate` rejects in a Date column, or that is not a number in a Boolean
  // column, is returned as the string itself; for example "0" in a Boolean column reads False, but
  // "yes" reads "yes".
  const std::string_view text = textOf(cell);
  if (kind == ColumnKind::Date && !text.empty()) {
    if (auto date = parseStoredDate(text)) {
      out = Variant(*date);
      return;
    }
  }
  if (kind == ColumnKind::Boolean && !text.empty()) {
    if (auto number = rt::parseNumber(fromUtf8(text))) {
      out = Variant(*number != 0);
      return;
    }
  }
  assignText(out, text);
}

}  // namespace vaxor::db
