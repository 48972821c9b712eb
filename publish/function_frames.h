#pragma once
// The two frames of the site's function pages (search, voting, member pages): the default
// function-page template of its kind, split at "[Asp]" into the top frame, which the dynamic
// pages include before their content, and the bottom frame, included after it. Both are written
// below CgiPath as server script files (PageWriter::writeServerFrame).

#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::labels {
class LabelExpander;
}  // namespace vaxor::labels

namespace vaxor::output {
class PageWriter;
}  // namespace vaxor::output

namespace vaxor::publish {

class PageSupport;

class FunctionFrames {
 public:
  FunctionFrames(frame::Frame& frame, PageSupport& support, labels::LabelExpander& expander,
                 output::PageWriter& writer)
      : frame_(frame), support_(support), expander_(expander), writer_(writer) {}

  // Top.asp and Buttom.asp from the default template of type 9.
  void Zolt_Makeaspframe(const Variant& filepath);
  // ecTop.asp and ecButtom.asp from the default template of type 8 (the shop's).
  void Zolt_ecMakeaspframe(const Variant& filepath);

  struct Kind;

 private:
  void publish(const Kind& kind, const Variant& filepath);

  frame::Frame& frame_;
  PageSupport& support_;
  labels::LabelExpander& expander_;
  output::PageWriter& writer_;
};

}  // namespace vaxor::publish
