#include "host/db/row_buffer.h"

#include <sqlite3.h>

#include "host/db/iso_date.h"
#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::db {

void RowBuffer::reset(int columns) {
  columns_ = columns;
  cells_.clear();
  bytes_.clear();
}

namespace {
constexpr uint8_t kLeftOut = 0;  // the engine's storage classes count from 1
}  // namespace

void RowBuffer::append(sqlite3_stmt* stmt, const std::vector<bool>* wanted) {
  for (int i = 0; i < columns_; ++i) {
    Cell cell;
    if (wanted && !(*wanted)[i]) {
      cell.type = kLeftOut;
      cell.integer = 0;
      cells_.push_back(cell);
      continue;
    }
    cell.type = static_cast<uint8_t>(sqlite3_column_type(stmt, i));
    switch (cell.type) {
      case SQLITE_INTEGER:
        cell.integer = sqlite3_column_int64(stmt, i);
        break;
      case SQLITE_FLOAT:
        cell.real = sqlite3_column_double(stmt, i);
        break;
      case SQLITE_NULL:
        cell.integer = 0;
        break;
      default: {
        const char* data = cell.type == SQLITE_BLOB
                               ? static_cast<const char*>(sqlite3_column_blob(stmt, i))
                               : reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        cell.size = static_cast<uint32_t>(sqlite3_column_bytes(stmt, i));
        cell.offset = bytes_.size();
        if (cell.size) bytes_.append(data, cell.size);
        break;
      }
    }
    cells_.push_back(cell);
  }
}

bool RowBuffer::has(std::size_t row, int column) const {
  return cells_[row * columns_ + column].type != kLeftOut;
}

namespace {

void assignText(Variant& out, std::string_view utf8) {
  if (out.isString()) {
    // Reuse the buffer the previous row's value left behind.
    std::u16string& s = out.str();
    s.clear();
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
    case SQLITE_NULL:
      out = Variant(Null{});
      return;
    case SQLITE_INTEGER:
      if (kind == ColumnKind::Boolean) {
        out = Variant(cell.integer != 0);
      } else if (kind == ColumnKind::Date) {
        out = Variant(Date{static_cast<double>(cell.integer)});
      } else {
        out = Variant::number(cell.integer);
      }
      return;
    case SQLITE_FLOAT:
      if (kind == ColumnKind::Boolean) {
        out = Variant(cell.real != 0);
      } else if (kind == ColumnKind::Date) {
        out = Variant(Date{cell.real});
      } else {
        out = Variant(cell.real);
      }
      return;
    default:
      break;
  }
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
