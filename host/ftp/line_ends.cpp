#include "host/ftp/line_ends.h"

namespace vaxor::ftp {

std::string_view ToWireLineEnds::convert(std::string_view chunk) {
  out_.clear();
  out_.reserve(chunk.size() + chunk.size() / 16);
  for (char c : chunk) {
    if (c == '\n' && !lastWasCr_) out_ += '\r';
    out_ += c;
    lastWasCr_ = c == '\r';
  }
  return out_;
}

std::string_view FromWireLineEnds::convert(std::string_view chunk) {
  out_.clear();
  out_.reserve(chunk.size() + 1);
  for (char c : chunk) {
    if (pendingCr_ && c != '\n') out_ += '\r';
    pendingCr_ = c == '\r';
    if (!pendingCr_) out_ += c;
  }
  return out_;
}

std::string_view FromWireLineEnds::flush() {
  out_.clear();
  if (pendingCr_) out_.push_back('\r');
  pendingCr_ = false;
  return out_;
}

}  // namespace vaxor::ftp
