#pragma once
// The site's home page (also a sub-site's) and the shop home page, built from their template
// files and written below SitePath with the template's extension.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::aspftp {
class FtpMirror;
}  // namespace vaxor::aspftp

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::labels {
class LabelExpander;
}  // namespace vaxor::labels

namespace vaxor::output {
class PageWriter;
class SubSite;
}  // namespace vaxor::output

namespace vaxor::publish {

class PageSupport;

class HomePages {
 public:
  HomePages(frame::Frame& frame, PageSupport& support, output::SubSite& subSite,
            labels::LabelExpander& expander, output::PageWriter& writer, aspftp::FtpMirror& mirror)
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

  frame::Frame& frame_;
  PageSupport& support_;
  output::SubSite& subSite_;
  labels::LabelExpander& expander_;
  output::PageWriter& writer_;
  aspftp::FtpMirror& mirror_;
};

}  // namespace vaxor::publish
