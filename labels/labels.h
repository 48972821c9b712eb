#pragma once
// The template-label objects of one component object: the class block renderer, the label
// expander and the script publisher, over the process's label file cache.

#include "labels/label_cache.h"
#include "labels/label_expander.h"
#include "labels/label_scripts.h"
#include "render/class_block.h"

namespace vaxor {

class PageWriter;

struct LabelParts {
  LabelParts(Frame& frame, PageWriter& writer)
      : classBlock(frame),
        expander(frame, classBlock, LabelCache::shared()),
        scripts(frame, expander, writer, LabelCache::shared()) {}
  ClassBlock classBlock;
  LabelExpander expander;
  LabelScripts scripts;
};

}  // namespace vaxor
