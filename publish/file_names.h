#pragma once
// Article file names from the class's or the site's pattern, and two folder helpers of the
// administration pages.

#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::publish {

class FileNames {
 public:
  explicit FileNames(frame::Frame& frame) : frame_(frame) {}

  // The file name (without extension; it may hold folders) for an article of class `classid`
  // created at `strtime`; "" after a reported failure.
  Variant Zolf_makefilename(const Variant& strtime, const Variant& classid);
  // The same for C++ callers; failures raise.
  std::u16string makeFileName(Date time, const Variant& classid);
  // Creates one folder, given as a disk path that must lie below the web root (what the host's
  // MapPath gives); true, or Empty after a reported failure (existing folder, missing parent,
  // a path outside the web root).
  Variant Zolf_MakeNewsDir(const Variant& foldername);
  // Whether the folder `FolderPath`, relative to the page's folder, exists; the argument becomes
  // the disk path tested.
  Variant Zolf_CheckDir(Variant& FolderPath);

 private:
  // The pattern of the class, else the site's; "" for the built-in form.
  std::u16string patternFor(const Variant& classid);

  frame::Frame& frame_;
};

}  // namespace vaxor::publish
