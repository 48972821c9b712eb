#pragma once
// A class's editor list: administrator names joined by "|" (one name has no separator).

#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class ClassEditors {
 public:
  explicit ClassEditors(frame::Frame& frame) : frame_(frame) {}

  // True when `UserName` is one of the names of `ClassMaster`, compared exactly.
  Variant Zolf_CheckClassPurview(const Variant& ClassMaster, const Variant& UserName);
  // Cuts the typed list down to administrators of the class-editor level 4; unknown names and
  // weaker administrators go to the pending error state, stronger ones are left out silently.
  void Zolt_AddMaster(Variant& ClassMaster);

 private:
  enum class Standing { Missing, Unknown, Stronger, Editor, Weaker };
  // How the administrator of this exact name stands to the class-editor level.
  Standing standingOf(const std::u16string& name);
  void addError(const std::u16string& item);

  frame::Frame& frame_;
};

}  // namespace vaxor::fragments
