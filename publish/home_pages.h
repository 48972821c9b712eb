#pragma once
// The site's home page (also a sub-site's) and the shop home page, built from their template
// files and written below SitePath with the template's extension.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor {

class Frame;
class FtpMirror;
class LabelExpander;
class PageSupport;
class PageWriter;
class SubSite;

class HomePages {
 public:
  HomePages(Frame& frame, PageSupport& support, SubSite& subSite, LabelExpander& expander,
            PageWriter& writer, FtpMirror& mirror)
      : frame_(frame),
        support_(support),
        subSite_(subSite),
        expander_(expander),
        writer_(writer),
        mirror_(mirror) {}

  // Switches to the sub-site `SiteId` (0: the session's "siteid"), whose home template then
  // replaces `LayoutPath`, and writes SitePath + "index." + extension, mirrored by FTP. Nothing
  // happens without a template path.
  void Zolt_Makeindex(Variant& LayoutPath, const Variant& SiteId);
  // The shop home page SitePath + "ecindex." + extension, for the settings as they stand.
  void Zolt_Makeecindex(const Variant& LayoutPath);

 private:
  // The expanded page of the template, or nothing when no path is given; `extension` receives
  // the template's extension. A missing template file is ScriptError 53.
  bool buildPage(std::u16string_view layoutPath, std::u16string& page, std::u16string& extension);

  Frame& frame_;
  PageSupport& support_;
  SubSite& subSite_;
  LabelExpander& expander_;
  PageWriter& writer_;
  FtpMirror& mirror_;
};

}  // namespace vaxor
