#pragma once
// The "$" forms of a replacement text, parsed once per replace and expanded for every match.

#include <string>
#include <string_view>
#include <vector>

#include "host/regexp/regexp.h"

namespace vaxor::regex {

class ReplacementTemplate {
 public:
  // `groups` is the pattern's group count: it decides whether "$12" is group 12 or group 1
  // followed by the digit 2, and whether "$7" is a group at all.
  ReplacementTemplate(std::u16string_view text, std::size_t groups);

  void appendExpansion(const MatchView& match, std::u16string& out) const;

 private:
  enum class Kind { Literal, Group, WholeMatch, Before, After };
  struct Piece {
    Kind kind;
    std::size_t begin = 0;  // Literal: where in the text; Group: the group number
    std::size_t length = 0;
  };

  std::u16string_view text_;
  std::vector<Piece> pieces_;
};

}  // namespace vaxor::regex
