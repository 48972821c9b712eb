/*
 * Splits a file name that holds a "/" into two folders, appended to the page's folder and ensured
 * on disk, and a leaf name.
 */
#include "publish/name_folders.h"

#include "host/runtime.h"
#include "host/script_error.h"
#include "output/published_folders.h"

namespace vaxor::publish {

void takeLeadingFolders(std::u16string& folder, std::u16string& name,
                        output::PublishedFolders& folders) {
  if (name.find(u'/') == std::u16string::npos) return;
  std::vector<std::u16string> parts = rt::Split(name, u"/");
  // Example: "2008/05" splits into two parts and throws.
  if (parts.size() < 3) throw ScriptError(err::SubscriptOutOfRange);
  folder += u"/" + parts[0] + u"/" + parts[1];
  folders.ensure(folders.mapFile(folder));
  name = parts[2];
}

}  // namespace vaxor::publish
