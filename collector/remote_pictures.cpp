/*
 * Zolf_DownLoadInfoPic finds absolute picture addresses with a regular expression, copies each
 * through PictureCopies into the "article" month folder and rewrites the text to point at the
 * copies. ShowPic and GetImgs hand the listing to the publish picture helpers.
 */
#include "collector/remote_pictures.h"

#include <vector>

#include "frame/frame.h"
#include "frame/text_helpers_methods.h"
#include "host/regexp/regexp.h"
#include "host/runtime.h"
#include "publish/body_pictures.h"

namespace vaxor::collector {
namespace {

constexpr std::u16string_view kAbsolutePicture =
    uR"(((http|https|ftp|rtsp|mms):(\/\/|\\\\){1}((\w)+[.]){1,}(net|com|cn|org|cc|tv|[0-9]{1,3})(\S*\/)((\S)+[.]{1}(gif|jpg|png|bmp))))";

}  // namespace

Variant RemotePictures::Zolf_DownLoadInfoPic(Variant& strContent, Variant& UploadFiles) {
  if (!rt::CBool(helpers_.Zolf_IsObjInstalled(Variant(u"Msxml2.ServerXMLHTTP.3.0")))) {
    // Without that object the content comes back as it was, and no folder is made.
    return strContent;
  }
  Variant result;
  frame_.guard(u"zolcode.Zolf_DownLoadInfoPic", [&] {
    const std::u16string folder = copies_.prepareMonthFolder(u"article");
    std::u16string text = rt::text(strContent);
    std::u16string files = rt::text(UploadFiles);
    const auto pattern = regex::compile(kAbsolutePicture, {.ignoreCase = true, .global = true});
    for (const regex::Match& match : pattern->execute(text)) {
      const std::u16string& address = match.value;
      // The pattern always ends in ".gif", ".jpg", ".png" or ".bmp" in some letter case, so a "."
      // is always found.
      const std::u16string extension = rt::Trim(address.substr(address.rfind(u'.') + 1));
      const std::optional<std::u16string> path = copies_.copy(address, folder, extension);
      if (!path) continue;
      // Every occurrence of the address is replaced, so a repeated address is copied once and all
      // its uses point at that copy.
      text = rt::Replace(text, address, u"[SitePath]" + *path);
      files += (files.empty() ? u"" : u"|") + *path;
    }
    // The by-reference arguments change only after the whole loop, so a failure inside the guard
    // leaves them untouched.
    strContent = Variant(text);
    UploadFiles = Variant(files);
    result = Variant(std::move(text));
  });
  return result;
}

Variant RemotePictures::ShowPic(Variant& str) {
  const std::u16string sitePath = rt::text(frame_.config.SitePath);
  // `str` is written back trimmed and with SitePath in place before the list is built from it.
  str = Variant(rt::Replace(rt::Trim(rt::text(str)), u"[SitePath]", sitePath));
  return Variant(publish::bodyPictureList(str.str(), sitePath));
}

Variant RemotePictures::GetImgs(const Variant& str) {
  return Variant(publish::tagPictureList(rt::text(str)));
}

}  // namespace vaxor::collector
