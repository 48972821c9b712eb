#pragma once
// An item template compiled once for many items. Expanding a template step by step costs one
// scan of the item per step; compiled, an item is the template's literal pieces with the values
// put between them, in one pass. That gives the same text as the steps as long as no value can
// take part in a later step (a title holding "[ShowAuthor]", say) and no tag of the template is
// cut by a value; such items, and templates whose tags run into each other, are expanded step
// by step (render/item_expansion.h), which is the definition.

#include <string>
#include <string_view>
#include <vector>

#include "render/item_steps.h"

namespace vaxor::render {

class ItemTemplate {
 public:
  ItemTemplate(std::u16string_view text, ItemSteps steps);

  // Appends the item of `values` to `out`.
  void render(ItemValues& values, std::u16string& out) const;
  // Whether the template uses the value of `field` (directly, or as a tag that an earlier
  // step can reveal); an item may still need others when its own texts hold tags.
  bool uses(int field) const;
  // Whether every item goes step by step (tags of this template run into each other).
  bool stepByStepOnly() const { return stepByStepOnly_; }

 private:
  struct Slot {
    std::size_t step;
    std::u16string argument;  // of an Argument step
  };
  struct Piece {
    bool isSlot;
    std::size_t index;  // into slots_, or the first character of the literal in literals_
    std::size_t length;
    // A slot after a "[" that nothing closed yet: the text from that "[" on, which the value
    // must not turn into a tag.
    std::u16string openBefore;
  };
  // A value asked for while an item goes step by step.
  struct Value {
    std::size_t step;
    std::u16string argument;
    std::u16string text;
  };

  void compile();
  std::size_t slotFor(std::size_t step, std::u16string argument);
  // Makes a value ready for the one-pass form: the bracket entities replaced when a later step
  // would replace them; false when the value could take part in a later step.
  bool settle(std::u16string& value, std::size_t step) const;
  // Whether `text`, which begins with "[", could be or become a tag of a step after `step`.
  bool beginsLaterTag(std::u16string_view text, std::size_t step) const;
  void renderStepByStep(ItemValues& values, std::u16string& out) const;

  std::u16string text_;
  ItemSteps steps_;
  bool stepByStepOnly_ = false;
  std::vector<Slot> slots_;
  std::vector<Piece> pieces_;
  std::u16string literals_;
  std::vector<bool> usedFields_;
  // Per step: whether an Entities step follows, and the tags of the steps that follow.
  std::vector<bool> entitiesLater_;
  std::vector<std::vector<std::u16string_view>> patternsLater_;
};

}  // namespace vaxor::render
