#pragma once
// The pictures of an article body, for the FTP hand-off of a published article: for each img
// tag (from "<img" to the first ">" on the same line, any letter case), every piece that runs
// from a "/" to the next double quote of the tag, each preceded by "|$". "[SitePath]" in the body
// counts as the site path.

#include <string>
#include <string_view>

namespace vaxor::publish {

std::u16string bodyPictureList(std::u16string_view body, std::u16string_view sitePath);
// The pieces of one tag text, as above.
std::u16string tagPictureList(std::u16string_view tag);

}  // namespace vaxor::publish
