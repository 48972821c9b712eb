#pragma once
// The drop-down menus of the class bar: a script that defines one variable "menu" + RootID per
// top-level class, holding its subclasses drawn as a tree of connector and folder pictures below
// the site path ("images/tree_line1.gif" to "tree_line4.gif", "Images/tree_folder3.gif" and
// "tree_folder4.gif").

#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class MenuScript {
 public:
  explicit MenuScript(frame::Frame& frame) : frame_(frame) {}

  // The script, every line ended by CR LF. Returned, and kept for script().
  Variant Zolt_MenuJS(const Variant& SitePath);

  // What the last call built, up to a failure if it had one.
  const std::u16string& script() const { return script_; }

 private:
  frame::Frame& frame_;
  std::u16string script_;
};

}  // namespace vaxor::fragments
