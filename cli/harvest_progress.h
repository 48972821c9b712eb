#pragma once
// Progress of a harvest on the terminal: a bar with projects, list pages, articles and rate on a
// terminal, one line per list page and article otherwise, or nothing.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "cli/progress.h"

namespace vaxor::cli {

class HarvestProgress {
 public:
  HarvestProgress(ProgressMode mode, std::ostream& out);

  void listPage(int32_t project, int32_t projects);
  void article(std::string_view outcome);
  // Prints a message on its own line without breaking the bar.
  void note(std::string_view message);
  void finish();

  int64_t articles() const { return articles_; }
  double seconds() const;

 private:
  void draw(bool force);

  ProgressMode mode_;
  std::ostream& out_;
  int32_t project_ = 0, projects_ = 0;
  int64_t listPages_ = 0, articles_ = 0;
  std::chrono::steady_clock::time_point start_, lastDraw_;
  bool barShown_ = false;
};

}  // namespace vaxor::cli
