#pragma once
// One script per poll, "js/showvote" + ID + ".js" below SitePath, that writes the poll's form
// into the page including it. The question and the answers are plain text; every stored value
// is escaped for the markup and the script string it stands in.

#include <string>
#include <string_view>

namespace vaxor {

class Frame;
class PageWriter;

class VoteScripts {
 public:
  VoteScripts(Frame& frame, PageWriter& writer) : frame_(frame), writer_(writer) {}

  void Zolt_ShowVote();

 private:
  Frame& frame_;
  PageWriter& writer_;
};

}  // namespace vaxor
