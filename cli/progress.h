#pragma once
// Progress of a publishing run on the terminal, read from the progress lines that the publishers
// write into the response: a bar with counts and rate on a terminal, one line per file otherwise,
// or nothing.

#include <atomic>
#include <chrono>
#include <iosfwd>
#include <mutex>
#include <string>

#include "host/page/response.h"

namespace vaxor::cli {

enum class ProgressMode { Bar, Lines, Quiet };

// The run's tally and its display. Pages publishing at the same time report to one object, so
// every member locks.
class PublishProgress {
 public:
  // `stop` turns true when the user asks the run to stop (Ctrl-C); the publishers see the client
  // as gone and end at the next file.
  PublishProgress(ProgressMode mode, std::ostream& out, const std::atomic<bool>& stop);

  bool stopping() const { return stop_.load(); }
  void fileWritten(std::u16string_view path, bool emptyTemplate);
  // Names the step now running ("articles", "classes", ...).
  void stage(std::string_view name);
  // Ends the bar's line.
  void finish();
  // Prints a message on its own line without breaking the bar.
  void note(std::string_view message);

  int64_t files() const;
  double seconds() const;

 private:
  void drawBar(bool force);

  mutable std::mutex mutex_;
  ProgressMode mode_;
  std::ostream& out_;
  const std::atomic<bool>& stop_;
  std::string stage_;
  std::string lastPath_;
  int64_t files_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool barShown_ = false;
};

// The response of one page read for the progress lines that the publishers write into it.
class ProgressLines : public ResponseSink {
 public:
  explicit ProgressLines(PublishProgress& progress) : progress_(progress) {}

  void write(std::u16string_view text) override;
  bool connected() const override { return !progress_.stopping(); }

 private:
  PublishProgress& progress_;
  std::u16string pending_;  // text not yet matched to a whole progress line
};

}  // namespace vaxor::cli
