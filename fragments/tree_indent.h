#pragma once
// The connector pieces that draw a class tree: walking the rows in display order, each depth
// remembers whether its last row has a sibling still to come, and a row's indentation shows a
// branch at its own depth and a line or a gap at every depth above it. The option lists draw
// with characters, the drop-down menus with pictures.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace vaxor::fragments {

struct TreeConnectors {
  std::u16string beforeLevel;  // in front of every level's piece
  std::u16string branch;       // the row's own depth, a sibling follows
  std::u16string lastBranch;   // the row's own depth, the last sibling
  std::u16string line;         // a depth above whose last row has a sibling to come
  std::u16string gap;          // a depth above whose last row was the last sibling

  // "&nbsp;&nbsp;" before "├&nbsp;", "└&nbsp;", "│" or "&nbsp;".
  static TreeConnectors characters();
};

class TreeIndent {
 public:
  static constexpr int32_t kMaxDepth = 20;

  explicit TreeIndent(TreeConnectors connectors = TreeConnectors::characters())
      : connectors_(std::move(connectors)) {}

  // Notes the row's sibling flag and appends its indentation: for each level 1 to `depth`, the
  // branch at the row's depth, a line or a gap above it. A depth outside 0..20 is ScriptError 9,
  // as the legacy table of flags answered.
  void appendRow(std::u16string& out, int32_t depth, bool hasNextSibling);

 private:
  TreeConnectors connectors_;
  std::array<bool, kMaxDepth + 1> flags_{};
};

}  // namespace vaxor::fragments
