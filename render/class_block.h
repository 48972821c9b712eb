#pragma once
// The class block: the subclasses of a class, the class itself, its siblings, its parent or its
// parent's siblings, each through an item template with class placeholders, in one run or in a
// grid of columns. The block goes to the frame's class block output buffer, which the label
// expander substitutes for the class label.

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::render {

class ClassBlock {
 public:
  explicit ClassBlock(frame::Frame& frame) : frame_(frame) {}

  // `jcClassID` (empty: 0) and `jcShowCols` (empty: 1) come back as whole numbers. `jcOnly` 1
  // lists the class, 2 it and its siblings, 3 its parent, 4 the parent and its siblings, any
  // other value its subclasses. Failures are reported under "zolcode.zolt_autojc"; the buffer then
  // keeps what was built.
  void Zolt_AutoJC(Variant& filepath, Variant& classid, Variant& jcWebContent, Variant& jcClassID,
                   Variant& jcOnly, Variant& jcElite, Variant& jcShowCols, Variant& jcOrderType,
                   Variant& jcImgWidth, Variant& jcImgHeight);

 private:
  // The statement that lists the block's classes, with its order.
  std::u16string selection(int32_t classId, const Variant& jcOnly, const Variant& jcElite,
                           const Variant& jcOrderType);
  // A class's parent ID; a missing class fails with 3021.
  Variant parentOf(std::u16string_view classId);
  void noteMissingParent();

  frame::Frame& frame_;
};

}  // namespace vaxor::render
