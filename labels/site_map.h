#pragma once
// The site map: every class in display order, indented with tree lines, linked to its folder.

#include <string>

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::labels {

// The site map HTML; empty when there are no classes. A class deeper than 20 levels is
// ScriptError 9.
std::u16string buildSiteMap(frame::Frame& frame);

}  // namespace vaxor::labels
