#pragma once
// The cleaning filters as the component's pages call them (markup/html_filters.h does the
// work): untyped arguments, names upper-cased, and the one failure handler of the list form.

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class CleaningFilters {
 public:
  explicit CleaningFilters(frame::Frame& frame) : frame_(frame) {}

  // `Content` with every match of the pattern `re` replaced by `rp`, letter case ignored.
  static Variant Do_execRE(const Variant& re, const Variant& rp, const Variant& Content);
  // The one filter that `filter` names; any other name leaves `Html` as it is.
  static Variant Do_DeCodeFilter(const Variant& Html, const Variant& filter);
  // The filters of a comma-separated list in turn. A failure is reported under
  // "Do_DeCodeFilterA" and gives Empty.
  Variant Do_DeCodeFilterA(const Variant& Html, const Variant& filter);
  // All tags, or one named tag, replaced by `sReplace`. `sContent` becomes "" when it holds no
  // tag brackets; a name given as "<name>" is written back without its brackets.
  static Variant ContentFilter(Variant& sContent, Variant& sFilterName, const Variant& sReplace);

 private:
  frame::Frame& frame_;
};

}  // namespace vaxor::collector
