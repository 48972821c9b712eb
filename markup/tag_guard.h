#pragma once
// Stored text (class names, titles, harvested bodies) that the renderers put into a page must not
// turn into label or block tags: the expander would then load label files or run list queries
// that no template asked for. Renderers pass every database value through neutralizeTags before
// it joins the page; publishers that put stored text into a template before expanding it can do
// the same.

#include <string>
#include <string_view>

namespace vaxor::markup {

// `value` with the "[" of every expander tag ("[zolt]", "[/vaxor]", "[ShowSiteMap]", ...) written
// as "&#91;", which a browser shows as the same bracket. Other text is left alone.
std::u16string neutralizeTags(std::u16string_view value);

}  // namespace vaxor::markup
