/*
 * Counts list pages and articles against a start time taken at construction, and shows them in the
 * chosen mode. Lines mode prints a line per event, Bar mode redraws one line in place, and Quiet
 * mode prints nothing. Each event calls draw, which returns at once outside Bar mode.
 */
#include "cli/harvest_progress.h"

#include <cstdio>
#include <ostream>

namespace vaxor::cli {

HarvestProgress::HarvestProgress(ProgressMode mode, std::ostream& out)
    : mode_(mode), out_(out), start_(std::chrono::steady_clock::now()) {}

double HarvestProgress::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void HarvestProgress::listPage(int32_t project, int32_t projects) {
  project_ = project;
  projects_ = projects;
  ++listPages_;
  if (mode_ == ProgressMode::Lines) {
    out_ << "list page " << listPages_ << " (project " << project << " of " << projects << ")\n";
  }
  draw(false);
}

void HarvestProgress::article(std::string_view outcome) {
  ++articles_;
  if (mode_ == ProgressMode::Lines) out_ << "article " << articles_ << ": " << outcome << '\n';
  draw(false);
}

void HarvestProgress::note(std::string_view message) {
  if (mode_ == ProgressMode::Quiet) return;
  // Clears the bar line first; draw(true) then puts the bar back below the message.
  if (barShown_) out_ << "\r\033[K";
  out_ << message << '\n';
  barShown_ = false;
  draw(true);
}

void HarvestProgress::finish() {
  if (mode_ != ProgressMode::Bar) return;
  draw(true);
  if (barShown_) out_ << '\n';
  barShown_ = false;
}

void HarvestProgress::draw(bool force) {
  if (mode_ != ProgressMode::Bar) return;
  const auto now = std::chrono::steady_clock::now();
  // Once the bar is shown, unforced redraws come at most every 100 ms.
  if (!force && barShown_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  const int width = 20;
  // Fills for projects already passed: project 3 of 4 gives 20*2/4 = 10 marks, and project 0 gives
  // a negative count that max clamps to none.
  const int filled = projects_ > 0 ? std::min(width, width * (project_ - 1) / projects_) : 0;
  const double s = seconds();
  char line[200];
  std::snprintf(line, sizeof line,
                "\r[%-*s] projects %d/%d  list pages %lld  articles %lld  %.1f articles/s\033[K",
                width, std::string(static_cast<std::size_t>(std::max(0, filled)), '#').c_str(),
                std::min(project_, projects_), projects_, static_cast<long long>(listPages_),
                static_cast<long long>(articles_), s > 0 ? articles_ / s : 0.0);
  out_ << line << std::flush;
  barShown_ = true;
}

}  // namespace vaxor::cli
