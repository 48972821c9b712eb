#pragma once
// The product list block (Zolt_AutoecJS): products of the shop chosen and laid out like an
// article list, with the same 19 options, item machinery, column layout and pages. Products have
// no deleted flag, special or type, no on-demand pages and no published-page limit; their page
// bars count "个产品" and no progress is written between pages.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/variant.h"
#include "render/list_blocks.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::render {

class ClassNames;
class ListPages;
struct ListOptions;

class ProductList {
 public:
  ProductList(frame::Frame& frame, ListPages& pages);
  ~ProductList();

  // A product list label as the label expander hands it over (its page number is not used): the
  // block is left in the frame's block output, and for a list with pages `page` becomes the first
  // page and the other pages are written. Every "[ClassMoreLink]" of `page` first becomes the
  // folder. Failures are reported under "zolcode.zolt_autoecjs".
  void renderProductList(const ListLabel& label, std::u16string& page);

  // The same as pages call it, with the 19 options; the normalised options, `FileExt` and
  // `strindex` are written back.
  void Zolt_AutoecJS(const Variant& filepath, Variant& FileExt, const Variant& classid,
                     Variant& strindex, const Variant& jsautostr, const Variant& jsWebContent,
                     std::span<Variant> options);

 private:
  void productList(const ListOptions& options, std::u16string_view filepath,
                   std::u16string_view tag, std::u16string_view itemTemplate, std::u16string& page);

  frame::Frame& frame_;
  ListPages& pages_;
  std::unique_ptr<ClassNames> classNames_;  // read once per page
};

}  // namespace vaxor::render
