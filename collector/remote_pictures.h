#pragma once
// The picture methods that pages call: copying the absolute picture addresses of a pasted
// article body, and listing the pictures of a stored body.

#include "collector/picture_copies.h"
#include "host/variant.h"

namespace vaxor::frame {
class Frame;
class TextHelpers;
}  // namespace vaxor::frame

namespace vaxor::collector {

class RemotePictures {
 public:
  RemotePictures(frame::Frame& frame, PictureCopies& copies, frame::TextHelpers& helpers)
      : frame_(frame), copies_(copies), helpers_(helpers) {}

  // Copies every absolute gif, jpg, png or bmp address of `strContent` into this month's
  // "article" folder; the text, also left in `strContent`, points at the copies, which are
  // appended to `UploadFiles`. An address that could not be copied stays. Failures are reported
  // under "zolcode.Zolf_DownLoadInfoPic" and give Empty.
  Variant Zolf_DownLoadInfoPic(Variant& strContent, Variant& UploadFiles);
  // "|$" + path for every picture of the body's img tags; `str` comes back trimmed, with
  // "[SitePath]" replaced by SitePath.
  Variant ShowPic(Variant& str);
  static Variant GetImgs(const Variant& str);

 private:
  frame::Frame& frame_;
  PictureCopies& copies_;
  frame::TextHelpers& helpers_;
};

}  // namespace vaxor::collector
