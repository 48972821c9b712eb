#include "fragments/tree_indent.h"

#include "host/script_error.h"

namespace vaxor::fragments {

void TreeIndent::appendRow(std::u16string& out, int32_t depth, bool hasNextSibling) {
  if (depth < 0 || depth > kMaxDepth) throw ScriptError(err::SubscriptOutOfRange);
  flags_[depth] = hasNextSibling;
  for (int32_t level = 1; level <= depth; ++level) {
    out += u"&nbsp;&nbsp;";
    if (level == depth) {
      out += hasNextSibling ? u"├&nbsp;" : u"└&nbsp;";
    } else {
      out += flags_[level] ? u"│" : u"&nbsp;";
    }
  }
}

}  // namespace vaxor::fragments
