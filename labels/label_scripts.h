#pragma once
// Publishing labels on their own: each selected label file becomes a script file that writes the
// expanded label into any page including it, and optionally a plain file with the expanded label,
// both below the site's "js/" folder in the label's character set.

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PageWriter;
}  // namespace vaxor::output

namespace vaxor::labels {

class LabelCache;
class LabelExpander;

class LabelScripts {
 public:
  LabelScripts(frame::Frame& frame, LabelExpander& expander, output::PageWriter& writer,
               LabelCache& labels)
      : frame_(frame), expander_(expander), writer_(writer), labels_(labels) {}

  // `Action` "ToJS" publishes the label files of `CodeIDk` (web paths separated by commas); any
  // other action does nothing. Failures are reported under "zolcode.zolt_makejs".
  void Zolt_MakeJS(const Variant& Action, const Variant& CodeIDk);

 private:
  void publish(const std::u16string& path);

  frame::Frame& frame_;
  LabelExpander& expander_;
  output::PageWriter& writer_;
  LabelCache& labels_;
};

// The one script statement of a label's script file: apostrophes and backslashes escaped with a
// backslash, line breaks removed and the separators U+2028 and U+2029 escaped; everything else
// as it is.
std::u16string documentWrite(std::u16string_view text);

}  // namespace vaxor::labels
