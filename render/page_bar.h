#pragma once
// The navigation bar of a list split over pages: first, previous, next and last links, the
// position, the page size, a list of page numbers or a jump box. Display type 1 addresses the
// pages of a dynamic list with "&page=" after its address; the others address the static files
// index, index-2, ... and send pages beyond the published ones to the site's generator page.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::render {

struct PageBarRequest {
  std::u16string name;  // the dynamic list's address, or the base name of the static files
  int32_t currentPage = 1;
  int32_t totalNumber = 0;
  int32_t perPage = 0;
  bool showTotal = false;
  bool showAllPages = false;
  std::u16string unit;
  std::u16string fileExt;
  int32_t type = 0;
  // The highest page published as a file; 0 is replaced by the page count plus 1 (no limit).
  int32_t publishPageNumber = 0;
  std::u16string publishClassId;  // the class whose pages the generator builds
};

// The bar's text. ScriptError 11 when the page size is 0.
std::u16string pageBarText(PageBarRequest& request, std::u16string_view sitePath,
                           std::u16string_view cgiPath);

class PageBar {
 public:
  explicit PageBar(frame::Frame& frame) : frame_(frame) {}

  // Leaves the bar in the frame's page bar text; display type 1 also writes it into the
  // response. Failures are reported under "zolcode.zolt_showpage" and leave the text as it was.
  void show(PageBarRequest& request);

  // `PublishPageNumber` is written back (0 becomes the page count plus 1); `Language` is not
  // used.
  void Zolt_ShowPage(const Variant& strName, const Variant& CurrentPage, const Variant& totalnumber,
                     const Variant& maxperpage, const Variant& ShowTotal,
                     const Variant& ShowAllPages, const Variant& strUnit, const Variant& FileExt,
                     const Variant& ShowType, const Variant& Language, Variant& PublishPageNumber,
                     const Variant& PublishClassid);

 private:
  void build(PageBarRequest& request);

  frame::Frame& frame_;
};

}  // namespace vaxor::render
