#pragma once
// The placeholders of a list item template as an ordered list of steps. Each step replaces one
// kind of tag in the whole item text, and later steps see what earlier ones inserted, so the
// order is part of the template language. The article list and the product list each have their
// own list of steps and their own values; the expansion machinery (render/item_template.h) is
// shared.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vaxor::render {

enum class StepKind : uint8_t {
  Argument,  // opening + argument + "]", such as "[ShowTitle,target=_blank]"
  Entities,  // "&#91;" and "&#93;" become "[" and "]"
  Simple,    // one fixed tag, such as "[ShowAuthor]"
};

struct ItemStep {
  StepKind kind;
  std::u16string_view pattern;    // the opening of an Argument step, the tag of a Simple step
  std::u16string_view errorText;  // what a malformed Argument tag becomes
  int field = 0;                  // which value the item's values give for the step
  int32_t itemType = 0;           // a Simple step for items of this type only; 0 for all items
};

using ItemSteps = std::span<const ItemStep>;

// The values of one item. Failures are ScriptErrors and end the block.
class ItemValues {
 public:
  virtual int32_t itemType() = 0;
  virtual std::u16string argumentValue(int field, std::u16string_view argument) = 0;
  virtual std::u16string simpleValue(int field) = 0;

 protected:
  ~ItemValues() = default;
};

}  // namespace vaxor::render
