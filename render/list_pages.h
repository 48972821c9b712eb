#pragma once
// Laying a list's items out and cutting the list into pages: the items in one run or in a grid
// of columns, the article limit, and for a list with pages the numbered page files, each with
// its navigation bars in place of the page-bar tags. Shared by the article and product lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PageWriter;
}  // namespace vaxor::output

namespace vaxor::render {

class PageBar;

// The display types that page-bar tags ask for: "[Perpage,0]", "[Perpage,2]", ... (type 1 is
// for dynamic lists and has no tag).
inline constexpr int32_t kPageBarTypes[] = {0, 2, 3, 4, 5};
std::u16string pageBarTag(int32_t type);

// Items in one run, or in a table of `columns` cells per row when there is more than one. The
// list and class blocks lay out their items with it.
class ColumnGrid {
 public:
  explicit ColumnGrid(int32_t columns) : columns_(columns) {}
  bool columns() const { return columns_ > 1; }
  // With columns, the block starts as the table; without, it keeps what it holds.
  void begin(std::u16string& block);
  void addCell(std::u16string& block, std::u16string_view item);
  // With columns, ends the row when it is full.
  void breakFullRow(std::u16string& block);
  void end(std::u16string& block) const;

 private:
  int32_t columns_;
  int32_t column_ = 0;
};

// The rows of a list, in order, and the item of each.
class ListSource {
 public:
  virtual int64_t count() = 0;
  virtual bool atEnd() = 0;
  virtual void next() = 0;
  // To the row `index` rows after the first.
  virtual void seek(int64_t index) = 0;
  // Takes the current row as the item numbered `number` on its page; false when the row gives
  // no item (it is skipped and not counted).
  virtual bool beginItem(int64_t number) = 0;
  virtual void appendItem(std::u16string& out) = 0;

 protected:
  ~ListSource() = default;
};

struct ListPageSettings {
  int32_t columns = 1;
  int32_t perPage = 0;  // 0: one block, no pages
  // The block stops when the count of items of the whole call reaches it (later pages go on).
  std::optional<double> limit;
  std::u16string tag;     // the list label's text in the page, replaced by each page's block
  std::u16string folder;  // web path of the folder of the page files, ending in "/"
  std::u16string fileExt;
  int32_t pageNumber = 0;         // 0: every page; n: page n alone, written on demand
  int32_t publishPageNumber = 0;  // a full run writes files up to this page; 0 for all
  std::u16string publishClassId;  // for the generator links of the page bars
  std::u16string unit;            // the unit word of the page bars
  bool progress = true;           // "<br>" in the response before each page after the first
};

class ListPages {
 public:
  ListPages(frame::Frame& frame, output::PageWriter& writer, PageBar& bar)
      : frame_(frame), writer_(writer), bar_(bar) {}

  // Lays out the list (in the frame's block output) and, for a list with pages, writes the page
  // files; `page` is the page template at entry and the first page afterwards (empty when an
  // on-demand run wrote a later page).
  void run(ListPageSettings& settings, ListSource& source, std::u16string& page);

 private:
  void layOut(const ListPageSettings& settings, ListSource& source, int64_t& total);
  void putPageBars(ListPageSettings& settings, int64_t current, int64_t records,
                   std::u16string& page);

  frame::Frame& frame_;
  output::PageWriter& writer_;
  PageBar& bar_;
  std::u16string item_;
};

}  // namespace vaxor::render
