#pragma once
// Result rows copied out of the engine as they are stored (numbers, and texts as UTF-8 bytes), so
// that no statement stays open between calls. A cell becomes a Variant only when it is read.
// Engines add a row cell by cell, in column order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/schema_info.h"
#include "host/db/sql_rewriter.h"
#include "host/variant.h"

namespace vaxor::db {

class RowBuffer {
 public:
  // Drops all rows; the next rows have `columns` cells.
  void reset(int columns);
  void addNull() { push(CellType::Null); }
  void addInteger(int64_t value);
  void addReal(double value);
  void addText(std::string_view utf8);
  // A cell that was not copied (see has()).
  void addLeftOut() { push(CellType::LeftOut); }
  std::size_t rows() const { return columns_ ? cells_.size() / columns_ : 0; }
  int columns() const { return columns_; }

  // The cell as the page reads it: Null, Integer (Double beyond 32 bits), Double, String, and
  // for columns of kind Boolean or Date a Boolean or a Date. `out` keeps its text buffer when
  // it already holds a String, so that reading row after row does not allocate.
  void read(std::size_t row, int column, ColumnKind kind, Variant& out) const;
  // The cell as it is stored, to be written to another database; nullopt for NULL.
  std::optional<SqlParam> stored(std::size_t row, int column) const;
  // Whether the cell was copied.
  bool has(std::size_t row, int column) const;

 private:
  enum class CellType : uint8_t { LeftOut, Null, Integer, Real, Text };
  struct Cell {
    CellType type;
    uint32_t size = 0;
    union {
      int64_t integer;
      double real;
      std::size_t offset;  // into bytes_, for texts and blobs
    };
  };
  void push(CellType type) {
    Cell cell;
    cell.type = type;
    cell.integer = 0;
    cells_.push_back(cell);
  }
  std::string_view textOf(const Cell& cell) const {
    return {bytes_.data() + cell.offset, cell.size};
  }

  int columns_ = 0;
  std::vector<Cell> cells_;
  std::string bytes_;
};

}  // namespace vaxor::db
