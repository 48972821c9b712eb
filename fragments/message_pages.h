#pragma once
// The two complete message pages of the administration pages, error and success; the other
// fragments show their errors to the visitor through the error page too.

#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class MessagePages {
 public:
  explicit MessagePages(frame::Frame& frame) : frame_(frame) {}

  // `ErrMsg` and `SuccessMsg` are HTML and are written as they are.
  void Zolt_WriteErrMsg(const Variant& ErrMsg);
  void Zolt_WriteSuccessMsg(const Variant& SuccessMsg);

  // The error page for a message the component built itself.
  void writeErrorPage(std::u16string_view message);

 private:
  frame::Frame& frame_;
};

}  // namespace vaxor::fragments
