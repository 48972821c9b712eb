#pragma once
// Picture galleries (articles of kind 3, pictures in table Info_Pic): one page per picture with
// links to its neighbours and back to the index, and the index of thumbnails, on one page or on
// numbered index pages. Every page is the gallery's prepared template with "[ShowImg]" filled.
//
// Files, for folder F, name N and extension X: the picture F/N_ImageNo.X, the index F/N.X, or
// the index pages F/N-1.X, F/N-2.X ... when the gallery is paged.

#include <cstdint>
#include <string>
#include <vector>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PageWriter;
class PublishedFolders;
}  // namespace vaxor::output

namespace vaxor::publish {

struct Gallery {
  Variant articleId;
  std::u16string page;  // the template with everything else done
  std::u16string folder, name, extension;
  std::u16string title;               // for the progress lines
  std::vector<std::u16string> parts;  // thumbnail width, height, thumbnails per row
  Variant paginationType;             // 1: paged index
  Variant picturesPerPage;            // the article's MaxCharPerPage
  int64_t position = 0;               // within the batch, from 0
  int64_t sequence = 0;               // the progress number of the batch run
};

class GalleryPages {
 public:
  GalleryPages(frame::Frame& frame, output::PageWriter& writer, output::PublishedFolders& folders)
      : frame_(frame), writer_(writer), folders_(folders) {}

  // Writes the picture pages and the index. Fewer than three parts, no thumbnails per row, or a
  // paged index without pictures per page fail (ScriptError), before anything is written.
  void write(Gallery gallery);

 private:
  struct Picture {
    std::u16string number, thumbnail, address, intro;
  };
  std::vector<Picture> readPictures(const Variant& articleId);
  std::u16string siteAddress(const Variant& stored) const;
  void writePage(std::u16string path, std::u16string page, std::u16string_view progress);

  frame::Frame& frame_;
  output::PageWriter& writer_;
  output::PublishedFolders& folders_;
};

}  // namespace vaxor::publish
