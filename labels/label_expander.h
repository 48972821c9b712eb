#pragma once
// The label expander: turns a page template into the page. In this order it replaces the site map
// tag, every simple label by the text of its label file, the site placeholders, the class blocks,
// the wrappers, the article and product lists, and last the paged lists, which write their
// further pages themselves.
//
// Text that the renderers take from the database is put into the page with its tags
// neutralized (labels/tag_guard.h), so that stored text never becomes a label or a block. Label
// names cannot leave the label folder. A label that includes itself, directly or through other
// labels, is shown as "[简单标签循环引用：name]" at the place where it would repeat.

#include <cstdint>
#include <string>

#include "host/variant.h"

namespace vaxor {

class Frame;
class ClassBlock;
class LabelCache;

class LabelExpander {
 public:
  LabelExpander(Frame& frame, ClassBlock& classBlock, LabelCache& labels)
      : frame_(frame), classBlock_(classBlock), labels_(labels) {}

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
  void expandSimpleLabels(std::u16string& text);
  // What a simple label becomes: its label's text with the block options put in, or the message
  // of a missing label.
  std::u16string simpleLabelText(const std::u16string& name);
  // Fills "[ClassName]", "[ClassMoreLink]" and "[RootClassName]" of a class-bound list label.
  void fillClassPlaceholders(std::u16string& css, const std::u16string& options);
  void replaceSitePlaceholders(std::u16string& text, const Variant& classid);
  void expandClassBlocks(std::u16string& text, Variant& filepath, Variant& classid);
  static void unwrap(std::u16string& text);

  Frame& frame_;
  ClassBlock& classBlock_;
  LabelCache& labels_;
};

}  // namespace vaxor
