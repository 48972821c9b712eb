#pragma once
// One script per poll, "js/showvote" + ID + ".js" below SitePath, that writes the poll's form
// into the page including it. The question and the answers are plain text; every stored value
// is escaped for the markup and the script string it stands in.

#include <string>
#include <string_view>

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PageWriter;
}  // namespace vaxor::output

namespace vaxor::publish {

class VoteScripts {
 public:
  VoteScripts(frame::Frame& frame, output::PageWriter& writer) : frame_(frame), writer_(writer) {}

  void Zolt_ShowVote();

 private:
  frame::Frame& frame_;
  output::PageWriter& writer_;
};

}  // namespace vaxor::publish
