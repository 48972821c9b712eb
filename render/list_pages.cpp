/*
 * Turns a list source into laid-out item blocks and, when the list has a page size, into a series
 * of page files. ListPages::run works out the page count and seeks the source to each page's first
 * row. layOut then fills the frame's block output through a ColumnGrid. putPageBars swaps each
 * page-bar tag found in the page for the bar that PageBar leaves in the frame, and the block then
 * replaces the list's tag. Page 1 is handed back in `page` and later pages go to the PageWriter; a
 * publish limit raised by the bar applies to the pages after it.
 */
#include "render/list_pages.h"

#include <cmath>

#include "frame/frame.h"
#include "host/runtime.h"
#include "output/page_writer.h"
#include "render/page_bar.h"

namespace vaxor::render {
namespace {

// Numbers are formatted by the runtime as doubles, so tags and file names read like the page bar's
// own numbers.
std::u16string number(int64_t n) {
  return rt::formatNumber(static_cast<double>(n));
}

constexpr std::u16string_view kGridStart =
    u"<table width='100%' cellpadding='0' cellspacing='0'><tr valign='top'>";
constexpr std::u16string_view kCellStart =
    u"<td align='center'><table border='0' width='100%' cellpadding='0' cellspacing='0'><tr><td>";
constexpr std::u16string_view kCellEnd = u"</td></tr></table></td>";
constexpr std::u16string_view kRowBreak = u"</tr><tr valign='top'>";
constexpr std::u16string_view kGridEnd = u"</tr></table>";

}  // namespace

// Restarts the column count and assigns rather than appends, so anything the block held before is
// replaced by the table opening.
void ColumnGrid::begin(std::u16string& block) {
  if (!columns()) return;
  column_ = 0;
  block = kGridStart;
}

// Without columns, items are appended back to back. With columns, each item gets its own cell and
// counts toward the row.
void ColumnGrid::addCell(std::u16string& block, std::u16string_view item) {
  if (!columns()) {
    block += item;
    return;
  }
  block += kCellStart;
  block += item;
  block += kCellEnd;
  ++column_;
}

// With 3 columns, column_ is 3 after the third cell, so a row break is written and counting
// restarts at 0. A row with fewer cells stays open.
void ColumnGrid::breakFullRow(std::u16string& block) {
  if (!columns() || column_ != columns_) return;
  block += kRowBreak;
  column_ = 0;
}

// Closes the open row and the table; a block without columns needs no closing.
void ColumnGrid::end(std::u16string& block) const {
  if (columns()) block += kGridEnd;
}

// Type 2 gives "[Perpage,2]", the text searched for in the page template.
std::u16string pageBarTag(int32_t type) {
  return u"[Perpage," + number(type) + u"]";
}

void ListPages::run(ListPageSettings& settings, ListSource& source, std::u16string& page) {
  const int64_t records = source.count();
  // Rounds up: 25 records at 10 per page give 3 pages. A page size of 0 or less means one block.
  // With a page size but no records, pages is 0 and nothing is laid out.
  const int64_t pages =
      settings.perPage > 0
          ? static_cast<int64_t>(std::ceil(static_cast<double>(records) / settings.perPage))
          : 1;
  // An on-demand run makes one pass, for settings.pageNumber, and returns at the second.
  const bool onDemand = settings.pageNumber > 0;
  // Each page starts from a fresh copy of the template, because the tag replacements consume the
  // tags.
  const std::u16string entry = page;
  std::u16string firstPage;
  // Counts items across the whole call, so the article limit applies to all pages together.
  int64_t total = 0;
  for (int64_t n = 1; n <= pages; ++n) {
    int64_t current = n;
    if (onDemand) {
      if (n > 1) return;
      current = settings.pageNumber;
    }
    if (current != 1 && settings.progress) frame_.response().Write(u"<br>");
    page = entry;
    std::u16string file = u"index";
    // Beyond the published pages a full run gives the caller its first page once more and stops.
    bool firstAgain = false;
    // Page 1 starts at row 0. In a full run, a page past publishPageNumber redoes page 1.
    // Otherwise page n starts at row (n-1)*perPage, so page 3 at 10 per page starts at row 20 and
    // goes to "index-3". An on-demand page past the last record falls back to page 1.
    if (current == 1) {
      source.seek(0);
    } else if (!onDemand && settings.publishPageNumber != 0 &&
               current > settings.publishPageNumber) {
      current = 1;
      firstAgain = true;
      source.seek(0);
    } else if ((current - 1) * settings.perPage < records) {
      source.seek((current - 1) * settings.perPage);
      file = u"index-" + number(current);
    } else {
      current = 1;
      source.seek(0);
    }
    layOut(settings, source, total);
    if (settings.perPage > 0) {
      putPageBars(settings, current, records, page);
      // The finished block replaces the list's tag, and the block output is emptied so the next
      // page's layout starts clean.
      page = rt::Replace(page, settings.tag, frame_.blockOutput);
      frame_.blockOutput.clear();
      // Page 1 is never written here but kept for the caller; a redone page 1 replaces the earlier
      // one.
      if (current > 1) {
        std::u16string path = settings.folder + file + u"." + settings.fileExt;
        writer_.writeToHtml(path, page, onDemand);
      } else {
        firstPage = page;
      }
      // After writing a later page, `page` goes back to the first page, which is still empty in an
      // on-demand run.
      page = firstPage;
    }
    if (firstAgain) break;
  }
}

void ListPages::layOut(const ListPageSettings& settings, ListSource& source, int64_t& total) {
  std::u16string& block = frame_.blockOutput;
  ColumnGrid grid(settings.columns);
  grid.begin(block);
  // The item's position on this page starts at 1 and advances only for rows that gave an item.
  int64_t number = 1;
  int64_t onPage = 0;
  for (; !source.atEnd(); source.next()) {
    // A row that gives no item is skipped without counting toward the page or the limit.
    if (!source.beginItem(number)) continue;
    item_.clear();
    source.appendItem(item_);
    grid.addCell(block, item_);
    ++total;
    // Only exact equality with the limit stops the block, and total keeps growing across pages, so
    // once past the limit later pages are not cut. This break comes before the row break, leaving
    // the row for end to close.
    if (settings.limit && static_cast<double>(total) == *settings.limit) break;
    grid.breakFullRow(block);
    ++onPage;
    ++number;
    if (settings.perPage > 0 && onPage == settings.perPage) break;
  }
  grid.end(block);
}

void ListPages::putPageBars(ListPageSettings& settings, int64_t current, int64_t records,
                            std::u16string& page) {
  // Only bar types whose tag appears in this page are built, each from the same page data.
  for (int32_t type : kPageBarTypes) {
    const std::u16string tag = pageBarTag(type);
    if (page.find(tag) == std::u16string::npos) continue;
    PageBarRequest request;
    request.name = u"index";
    request.currentPage = static_cast<int32_t>(current);
    request.totalNumber = static_cast<int32_t>(records);
    request.perPage = settings.perPage;
    request.showTotal = false;
    request.showAllPages = true;
    request.unit = settings.unit;
    request.fileExt = settings.fileExt;
    request.type = type;
    request.publishPageNumber = settings.publishPageNumber;
    request.publishClassId = settings.publishClassId;
    // The bar text lands in frame_.pageBar, which the next line substitutes for the tag.
    bar_.show(request);
    // The bar turns "no limit" (0) into the page count plus 1, which the later pages keep.
    settings.publishPageNumber = request.publishPageNumber;
    page = rt::Replace(page, tag, frame_.pageBar);
  }
}

}  // namespace vaxor::render
