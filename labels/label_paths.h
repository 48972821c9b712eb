#pragma once
// Where label files live and what the published label files are called.

#include <optional>
#include <string>
#include <string_view>

namespace vaxor::labels {

// The folder of the label files, fixed from the web root.
inline constexpr std::u16string_view kLabelFolder = u"/Templets/Model/";

// The web path of the label file that a simple label names: the label folder, the name and
// ".xml", with one pass of "//" made "/". nullopt when the name would reach outside the label
// folder (a ".." step, a drive, a NUL): such a name is treated as a missing label.
std::optional<std::u16string> labelWebPath(std::u16string_view name);

}  // namespace vaxor::labels
