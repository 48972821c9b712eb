#pragma once
// File names of products and galleries that carry two folders in front, as the built-in article
// names do ("2008/05/0307040999"): the folders join the page's folder and are made when missing.

#include <string>

namespace vaxor::output {
class PublishedFolders;
}  // namespace vaxor::output

namespace vaxor::publish {

// When `name` holds a "/", its first two parts are appended to `folder` (a web path), which is
// then created, and its third part becomes the name; parts after the third are dropped. A name
// with a "/" but fewer than three parts is ScriptError 9.
void takeLeadingFolders(std::u16string& folder, std::u16string& name,
                        output::PublishedFolders& folders);

}  // namespace vaxor::publish
