/*
 * Draws a tree row's indentation from sibling flags remembered per depth.
 */
#include "fragments/tree_indent.h"

#include "host/script_error.h"

namespace vaxor::fragments {

TreeConnectors TreeConnectors::characters() {
  return {u"&nbsp;&nbsp;", u"├&nbsp;", u"└&nbsp;", u"│", u"&nbsp;"};
}

void TreeIndent::appendRow(std::u16string& out, int32_t depth, bool hasNextSibling) {
  if (depth < 0 || depth > kMaxDepth) throw ScriptError(err::SubscriptOutOfRange);
  // Stored before drawing, so later deeper rows see this depth's flag. Depth 0 only stores its
  // flag and writes nothing.
  flags_[depth] = hasNextSibling;
  for (int32_t level = 1; level <= depth; ++level) {
    out += connectors_.beforeLevel;
    if (level == depth) {
      out += hasNextSibling ? connectors_.branch : connectors_.lastBranch;
    } else {
      out += flags_[level] ? connectors_.line : connectors_.gap;
    }
  }
}

}  // namespace vaxor::fragments
