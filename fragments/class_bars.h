#pragma once
// The bars of top-level classes on the public site: a home link and one link per class whose
// template exists, the current one in red. The plain bar is markup; the menu bar is made to stand
// inside a single-quoted script string and hooks each class with subclasses to its drop-down menu
// (fragments/menu_script.h).

#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class ClassBars {
 public:
  explicit ClassBars(frame::Frame& frame) : frame_(frame) {}

  // The plain bar, below the configured site path. Returned, and kept for rootClassBar().
  Variant Zolt_ShowRootClass();
  // The menu bar, below `SitePath`. Returned, and kept for rootClassMenu().
  Variant Zolt_ShowRootClass_Menu(const Variant& SitePath);

  // What the last call of each built, up to a failure if it had one.
  const std::u16string& rootClassBar() const { return bar_; }
  const std::u16string& rootClassMenu() const { return menu_; }

 private:
  frame::Frame& frame_;
  std::u16string bar_;
  std::u16string menu_;
};

}  // namespace vaxor::fragments
