#pragma once
// The connector pieces that draw a class tree in text: walking the rows in display order, each
// depth remembers whether its last row has a sibling still to come, and a row's indentation shows
// a branch at its own depth and a line or a gap at every depth above it.

#include <array>
#include <cstdint>
#include <string>

namespace vaxor::fragments {

class TreeIndent {
 public:
  static constexpr int32_t kMaxDepth = 20;

  // Notes the row's sibling flag and appends its indentation: for each level 1 to `depth`,
  // "&nbsp;&nbsp;" and then "├&nbsp;"/"└&nbsp;" at the row's depth or "│"/"&nbsp;" above it.
  // A depth outside 0..20 is ScriptError 9, as the legacy table of flags answered.
  void appendRow(std::u16string& out, int32_t depth, bool hasNextSibling);

 private:
  std::array<bool, kMaxDepth + 1> flags_{};
};

}  // namespace vaxor::fragments
