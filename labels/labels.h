#pragma once
// The template-label objects of one component object: the class block and product list
// renderers, the label expander and the script publisher, over the process's label file cache.

#include "labels/label_cache.h"
#include "labels/label_expander.h"
#include "labels/label_scripts.h"
#include "render/class_block.h"
#include "render/list_blocks.h"
#include "render/product_list.h"

namespace vaxor::output {
class PageWriter;
}  // namespace vaxor::output

namespace vaxor::labels {

struct LabelParts {
  LabelParts(frame::Frame& frame, output::PageWriter& writer, render::ListBlocks& lists)
      : classBlock(frame),
        products(frame, lists.pages()),
        expander(frame, classBlock, lists, products, LabelCache::shared()),
        scripts(frame, expander, writer, LabelCache::shared()) {}
  render::ClassBlock classBlock;
  render::ProductList products;
  LabelExpander expander;
  LabelScripts scripts;
};

}  // namespace vaxor::labels
