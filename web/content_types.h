#pragma once
// The content type of a served file, by its extension. Text types carry the site's charset, as
// the published pages are written in it.

#include <string>
#include <string_view>

namespace vaxor::web {

std::string contentTypeFor(std::string_view fileName, std::string_view charset);

}  // namespace vaxor::web
