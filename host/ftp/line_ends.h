#pragma once
// ASCII transfers end lines with CR LF on the wire while text files here end them with LF. These
// converters work chunk by chunk, carrying a CR that ends one chunk over to the next.

#include <string>
#include <string_view>

namespace vaxor::ftp {

// LF -> CR LF; a CR LF already there stays as it is.
class ToWireLineEnds {
 public:
  std::string_view convert(std::string_view chunk);

 private:
  bool lastWasCr_ = false;
  std::string out_;
};

// CR LF -> LF; a CR that no LF follows stays.
class FromWireLineEnds {
 public:
  std::string_view convert(std::string_view chunk);
  // What is still held back at the end of the data.
  std::string_view flush();

 private:
  bool pendingCr_ = false;
  std::string out_;
};

}  // namespace vaxor::ftp
