/*
 * Builds the web path of a simple label's file and rejects names that could lead out of the label
 * folder.
 */
#include "labels/label_paths.h"

#include "host/runtime.h"

namespace vaxor::labels {

std::optional<std::u16string> labelWebPath(std::u16string_view name) {
  std::u16string path = rt::Replace(std::u16string(kLabelFolder) + std::u16string(name) + u".xml",
                                    u"//", u"/");
  // Any colon or NUL rejects the name, for example "C:x".
  if (path.find_first_of(std::u16string_view(u":\0", 2)) != std::u16string::npos) {
    return std::nullopt;
  }
  // The host maps backslashes as slashes, so both separate steps here.
  std::size_t start = 0;
  // The condition `<=` also checks the step after the last separator.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(u"/\\", start);
    if (end == std::u16string::npos) end = path.size();
    if (std::u16string_view(path).substr(start, end - start) == u"..") return std::nullopt;
    start = end + 1;
  }
  if (!path.starts_with(kLabelFolder)) return std::nullopt;
  return path;
}

}  // namespace vaxor::labels
