#pragma once
// Result rows copied out of the engine as they are stored (numbers, and texts as UTF-8 bytes), so
// that no statement stays open between calls. A cell becomes a Variant only when it is read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/schema_info.h"
#include "host/variant.h"

struct sqlite3_stmt;

namespace vaxor::db {

class RowBuffer {
 public:
  // Drops all rows; the next rows have `columns` cells.
  void reset(int columns);
  // Copies the row `stmt` stands on; with `wanted`, only the columns marked there, the others
  // being left out (see has()).
  void append(sqlite3_stmt* stmt, const std::vector<bool>* wanted = nullptr);
  std::size_t rows() const { return columns_ ? cells_.size() / columns_ : 0; }
  int columns() const { return columns_; }

  // The cell as the page reads it: Null, Integer (Double beyond 32 bits), Double, String, and
  // for columns of kind Boolean or Date a Boolean or a Date. `out` keeps its text buffer when
  // it already holds a String, so that reading row after row does not allocate.
  void read(std::size_t row, int column, ColumnKind kind, Variant& out) const;
  // Whether the cell was copied.
  bool has(std::size_t row, int column) const;

 private:
  struct Cell {
    uint8_t type;  // the engine's storage class, or kLeftOut
    uint32_t size = 0;
    union {
      int64_t integer;
      double real;
      std::size_t offset;  // into bytes_, for texts and blobs
    };
  };
  std::string_view textOf(const Cell& cell) const {
    return {bytes_.data() + cell.offset, cell.size};
  }

  int columns_ = 0;
  std::vector<Cell> cells_;
  std::string bytes_;
};

}  // namespace vaxor::db
