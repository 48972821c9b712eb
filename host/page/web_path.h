#pragma once
// Web paths to disk paths below a web root: the one rule that keeps every page, published file
// and served request inside the site.

#include <filesystem>
#include <string_view>

namespace vaxor {

// "/" and "" map to the root itself; backslashes count as slashes; a relative path counts from
// the root; "." and empty segments are dropped and ".." goes up lexically. A path that would leave
// the root, names a drive ("C:") or holds a NUL is ScriptError err::HostFailure naming the path.
std::filesystem::path mapWebPath(const std::filesystem::path& root, std::u16string_view webPath);

}  // namespace vaxor
