#pragma once
// The drop-down lists of the administration forms: classes, specials and templates.

#include <cstdint>
#include <optional>
#include <string>

#include "fragments/tree_options.h"
#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class OptionLists {
 public:
  explicit OptionLists(frame::Frame& frame) : frame_(frame) {}

  // Writes one option per class (no select around them); display type 0 adds the top-level
  // choice first, display type 5 writes nothing and only remembers the selected class's layout.
  void Zolt_ShowClass_Option(const Variant& ShowType, const Variant& CurrentID);
  // Writes a complete select named SpecialID, led by the choice of no special.
  void Zolt_ShowSpecial_Option(const Variant& ShowType, const Variant& CurrentID);
  // Writes a complete select named LayoutID of the templates of one type.
  void Zolt_ShowLayout_Option(const Variant& LayoutType, const Variant& LayoutID);
  // Kept for the pages that still call it; it writes nothing.
  void Zolt_ShowLayout_Select(const Variant& LayoutPath);

  // The class options as Zolt_ShowClass_Option writes them for display types 1 to 4, or the
  // invitation to add a class when there is none. `selectedId` nullopt marks no row.
  std::u16string classOptions(int32_t showType, std::optional<int64_t> selectedId);

  // The LayoutID of the class or special that the last list marked selected.
  const Variant& selectedLayoutId() const { return selectedLayoutId_; }

 private:
  // Reads a tree's options and remembers the layout of the row it marked.
  TreeOptions readTree(std::u16string_view statement, std::u16string_view idColumn,
                       int32_t showType, std::optional<int64_t> selectedId);

  frame::Frame& frame_;
  Variant selectedLayoutId_;
};

}  // namespace vaxor::fragments
