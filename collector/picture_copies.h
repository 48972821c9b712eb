#pragma once
// Copies of remote pictures below the site's upload folder: month folders, new file names that
// never meet an existing file, and the two picture steps of a detail harvest. A copy is made
// only of a download that arrived whole and whose bytes are a picture; it appears complete or
// not at all, and a picture that could not be copied keeps its remote address.

#include <optional>
#include <string>
#include <string_view>

#include "collector/markers.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class RemoteFetch;

class PictureCopies {
 public:
  PictureCopies(frame::Frame& frame, RemoteFetch& fetch) : frame_(frame), fetch_(fetch) {}

  // The folder of this month's copies for a kind of caller ("sgis" for harvests, "article" for
  // pasted bodies): SaveUpFilesPath + "/" + kind + "/" + year + "/" + month + "/", a web path
  // below SitePath, created when missing.
  std::u16string prepareMonthFolder(std::u16string_view kind);
  // Copies the picture at `address` into `folder` (from prepareMonthFolder) under a new name
  // with `extension`; the copy's path, or nullopt when nothing was copied.
  std::optional<std::u16string> copy(std::u16string_view address, std::u16string_view folder,
                                     std::u16string_view extension);

  // The list picture of a harvested article: its copy's path when its extension is one of
  // `allowed` (the project's CinfoCdown), else "".
  std::u16string copyListPicture(std::u16string_view address, const PageBase& base,
                                 std::u16string_view allowed);
  // Every "src=" picture of a harvested body: copied and pointed at as "[SitePath]" + path
  // (the path added to `files`, "|"-separated), or, when not allowed or not copied, pointed at
  // by its absolute address.
  void copyBodyPictures(std::u16string& body, const PageBase& base, std::u16string_view allowed,
                        std::u16string& files);

 private:
  frame::Frame& frame_;
  RemoteFetch& fetch_;
};

// Whether the bytes start the way a GIF, JPEG, PNG, BMP, WebP, TIFF or icon file does.
bool looksLikePicture(std::string_view bytes);

}  // namespace vaxor::collector
