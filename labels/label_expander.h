#pragma once
// The label expander: turns a page template into the page. In this order it replaces the site map
// tag, every simple label by the text of its label file, the site placeholders, the class blocks,
// the wrappers, the article and product lists, and last the paged lists, which write their
// further pages themselves.
//
// Text that the renderers take from the database is put into the page with its tags
// neutralized (markup/tag_guard.h), so that stored text never becomes a label or a block. Label
// names cannot leave the label folder. A label that includes itself, directly or through other
// labels, is shown as "[简单标签循环引用：name]" at the place where it would repeat. Labels that
// would grow the page beyond its limit (ScriptingContext::maxPageCharacters) or nest more than 64
// deep stop the expansion with a reported failure naming the label.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"
#include "markup/tag_scan.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::render {
class ClassBlock;
class ListBlocks;
class ProductList;
}  // namespace vaxor::render

namespace vaxor::labels {

class LabelCache;

class LabelExpander {
 public:
  LabelExpander(frame::Frame& frame, render::ClassBlock& classBlock, render::ListBlocks& lists,
                render::ProductList& products, LabelCache& labels)
      : frame_(frame),
        classBlock_(classBlock),
        lists_(lists),
        products_(products),
        labels_(labels) {}

  // The page method: `strindex` comes back expanded, or as far as the expansion got when a
  // failure was reported under "zolcode.zolt_gotlist". `filepath`, `FileExt` and `classid` are
  // handed to the renderers; `classid` also replaces "[ClassID]".
  void Zolt_GotList(Variant& strindex, Variant& filepath, Variant& FileExt, Variant& classid,
                    const Variant& cPageNum);
  // The same on a text the caller owns, for the publishers.
  void expand(std::u16string& text, Variant& filepath, Variant& FileExt, Variant& classid,
              const Variant& cPageNum = Variant(0));

  // The site map; empty after a failure, which is reported under "zolcode.ShowSiteMap".
  Variant ShowSiteMap();

 private:
  // A kind of list tag: its tags, how a list with pages is renamed, and its renderer.
  struct ListStep {
    markup::TagPair tags;
    std::u16string_view unpagedName, pagedName;
    bool products;
  };
  static constexpr ListStep kArticleLists{markup::kArticleListTags, u"vaxor]", u"vaxcu]", false};
  static constexpr ListStep kProductLists{markup::kProductListTags, u"vaxorec]", u"vaxeccu]", true};
  static constexpr ListStep kPagedArticleLists{markup::kPagedArticleListTags, {}, {}, false};
  static constexpr ListStep kPagedProductLists{markup::kPagedProductListTags, {}, {}, true};
  // What every list of the page is handed.
  struct ListContext {
    Variant& filepath;
    Variant& FileExt;
    const Variant& cPageNum;
  };

  void expandSimpleLabels(std::u16string& text);
  // What a simple label becomes: its label's text with the block options put in, or the message
  // of a missing label.
  std::u16string simpleLabelText(const std::u16string& name);
  // Fills "[ClassName]", "[ClassMoreLink]" and "[RootClassName]" of a class-bound list label.
  void fillClassPlaceholders(std::u16string& css, const std::u16string& options);
  void replaceSitePlaceholders(std::u16string& text, const Variant& classid);
  void expandClassBlocks(std::u16string& text, Variant& filepath, Variant& classid);
  static void unwrap(std::u16string& text);
  // Lists without pages are rendered at once; a list with pages is renamed for the last steps.
  void expandLists(std::u16string& text, const ListStep& step, const ListContext& context);
  void expandPagedLists(std::u16string& text, const ListContext& context);
  void render(const ListStep& step, const ListContext& context, std::u16string_view tag,
              std::u16string_view itemTemplate, const std::vector<std::u16string>& options,
              int32_t pageNumber, std::u16string& page);

  frame::Frame& frame_;
  render::ClassBlock& classBlock_;
  render::ListBlocks& lists_;
  render::ProductList& products_;
  LabelCache& labels_;
};

}  // namespace vaxor::labels
