#pragma once
// The class menus of the administration pages: the bar of top-level classes and the list of a
// class's subclasses, both linking back to the page with "?Classid=".

#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class AdminClassMenus {
 public:
  explicit AdminClassMenus(frame::Frame& frame) : frame_(frame) {}

  // Writes the bar of top-level classes that are not outside links; the class of the current
  // root is shown in red and remembered.
  void Zolt_Admin_ShowRootClass();
  // Writes the subclasses of `classid`, eight to a line, with their numbers of subclasses; the
  // ids of those without any are added to the leaf-class list.
  void Zolt_ShowChild(const Variant& classid);

  // The top-level class that the bar showed in red, and its number of subclasses.
  const Variant& highlightedClassId() const { return highlightedClassId_; }
  const Variant& highlightedChild() const { return highlightedChild_; }
  // Ids of subclasses without subclasses, comma-separated, from every list shown.
  const std::u16string& leafClasses() const { return leafClasses_; }

 private:
  frame::Frame& frame_;
  Variant highlightedClassId_;
  Variant highlightedChild_;
  std::u16string leafClasses_;
};

}  // namespace vaxor::fragments
