#pragma once
// The list blocks that list labels expand into: the article list (Zolt_AutoJS) and the page
// navigation bar (Zolt_ShowPage). The label expander calls renderArticleList directly; pages
// call the methods by name.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/variant.h"
#include "render/list_pages.h"
#include "render/page_bar.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PageWriter;
}  // namespace vaxor::output

namespace vaxor::render {

class ClassNames;
class ItemTemplate;
struct ListOptions;

// One list label as the label expander hands it over.
struct ListLabel {
  std::u16string_view filepath;  // folder of the page being built, below the site path
  std::u16string_view fileExt;   // extension of the page files of a list with pages
  std::u16string_view tag;       // the label's whole text as it stands in the page
  std::u16string_view itemTemplate;
  std::span<const std::u16string> options;  // the 19 options, in order
  int32_t pageNumber = 0;                   // 0 every page, n page n alone
};

class ListBlocks {
 public:
  ListBlocks(frame::Frame& frame, output::PageWriter& writer);
  ~ListBlocks();

  // An article list label: the block is left in the frame's block output; for a list with
  // pages, `page` becomes the first page and the other pages are written. Failures are reported
  // under "zolcode.zolt_autojs", keeping what was built and written until then.
  void renderArticleList(const ListLabel& label, std::u16string& page);

  // The same as pages call it: `options` are the 19 options; the normalised options, `FileExt`,
  // `cPageNum` (nullptr when not passed) and `strindex` are written back.
  void Zolt_AutoJS(const Variant& filepath, Variant& FileExt, const Variant& classid,
                   Variant& strindex, const Variant& jsautostr, const Variant& jsWebContent,
                   std::span<Variant> options, Variant* cPageNum);

  PageBar& pageBar() { return pageBar_; }
  ListPages& pages() { return pages_; }

 private:
  void articleList(const ListOptions& options, std::u16string_view filepath,
                   std::u16string_view tag, std::u16string_view itemTemplate, std::u16string& page);
  // The item template with the site path put in, compiled once per page.
  const ItemTemplate& compiled(std::u16string_view itemTemplate);

  frame::Frame& frame_;
  PageBar pageBar_;
  ListPages pages_;
  std::unordered_map<std::u16string, std::unique_ptr<ItemTemplate>> templates_;
  // The classes items name, read once per page: publishing does not change them.
  std::unique_ptr<ClassNames> classNames_;
};

}  // namespace vaxor::render
