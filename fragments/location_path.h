#pragma once
// Location paths: the ancestors of a class and the class itself, for the published pages and the
// administration pages.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class MessagePages;

// The special (topic) that the last location path showed.
struct CurrentSpecial {
  Variant SpecialID, SpecialName, LayoutID, LayoutName;
};

class LocationPath {
 public:
  LocationPath(frame::Frame& frame, MessagePages& messages) : frame_(frame), messages_(messages) {}

  // The path of a class page into `Strpath` (separator, ancestor, separator, ..., class) and the
  // class folder into `filepath`; the class becomes the frame's current class. A missing class
  // shows the error page and ends the request with the pass-through error.
  void Zolt_ShowPath(Variant& Strpath, Variant& filepath, const Variant& classid,
                     const Variant& SpecialID, const Variant& ShowType, const Variant& LinkType);
  // Writes the ancestors' names and the class name joined by " > ".
  void Zolt_ShowPath2(const Variant& strParentPath, const Variant& strClassName,
                      const Variant& iDepth);
  // Writes the path of the administration lists, ending in the search description.
  void Zolt_Admin_ShowPath(const Variant& filename, const Variant& RootName, const Variant& classid,
                           const Variant& ClassName, const Variant& ParentID,
                           const Variant& ParentPath, const Variant& Depth, const Variant& keyword,
                           const Variant& strField);

  const CurrentSpecial& currentSpecial() const { return special_; }
  // " >> [专题]" and the special's name for every special path shown.
  const std::u16string& pageTitle() const { return pageTitle_; }

 private:
  // Appends one step: the plain name, or a link to the class page when the path links and the
  // class has a template.
  void appendStep(std::u16string& path, const Variant& name, const Variant& folder,
                  const Variant& layoutPath, const std::u16string& linkType) const;
  void appendSpecial(std::u16string& path, int64_t specialId, const std::u16string& separator,
                     const std::u16string& linkType);
  [[noreturn]] void stopWithErrorPage(std::u16string_view item);

  frame::Frame& frame_;
  MessagePages& messages_;
  CurrentSpecial special_;
  std::u16string pageTitle_;
};

}  // namespace vaxor::fragments
