/*
 * PublishProgress keeps the count of files written and shows it. ProgressLines sits in a page's
 * response, scans the publishers' text for per-file progress lines and reports each one to the
 * shared PublishProgress. Every public member that touches the tally takes the mutex. drawBar runs
 * only with that mutex held and redraws at most once per 80 ms unless forced.
 */
#include "cli/progress.h"

#include <cstdio>
#include <ostream>

#include "host/encoding.h"

namespace vaxor::cli {
namespace {

// The suffixes that end a progress line: written, or skipped for a missing or empty template.
// kLinkStart and kLinkEnd bracket the path.
constexpr std::u16string_view kWritten = u"：已生成！";
constexpr std::u16string_view kEmptyTemplate = u"：无捆绑模板或者模板为空！";
constexpr std::u16string_view kLinkStart = u"<a href=";
constexpr std::u16string_view kLinkEnd = u" target=";

}  // namespace

PublishProgress::PublishProgress(ProgressMode mode, std::ostream& out,
                                 const std::atomic<bool>& stop)
    : mode_(mode), out_(out), stop_(stop), start_(std::chrono::steady_clock::now()) {}

int64_t PublishProgress::files() const {
  std::lock_guard lock(mutex_);
  return files_;
}

double PublishProgress::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// The writer reports each file as `<a href=PATH target='_blank' >PATH</a>：已生成！`; a line may
// arrive in pieces, so the unmatched tail is kept for the next write.
void ProgressLines::write(std::u16string_view text) {
  pending_.append(text);
  std::size_t consumed = 0;
  while (true) {
    std::size_t written = pending_.find(kWritten, consumed);
    std::size_t empty = pending_.find(kEmptyTemplate, consumed);
    // Takes whichever marker comes first. npos is the largest size_t, so a missing marker never
    // wins unless both are missing, which ends the loop.
    std::size_t at = std::min(written, empty);
    if (at == std::u16string::npos) break;
    std::size_t link = pending_.rfind(kLinkStart, at);
    // The link must start at or after the last consumed marker, so a path is never taken from an
    // earlier line. A marker without its own link still advances consumed.
    if (link != std::u16string::npos && link >= consumed) {
      std::size_t pathStart = link + kLinkStart.size();
      std::size_t pathEnd = pending_.find(kLinkEnd, pathStart);
      if (pathEnd != std::u16string::npos && pathEnd < at) {
        progress_.fileWritten(std::u16string_view(pending_).substr(pathStart, pathEnd - pathStart),
                              at == empty);
      }
    }
    consumed = at + (at == empty ? kEmptyTemplate.size() : kWritten.size());
  }
  // Keep only what could still be the start of a progress line.
  std::size_t keepFrom = pending_.rfind(kLinkStart);
  // Example: with the buffer "x<a href=/a.htm tar" and no marker, the tail from "<a href=" is
  // kept. If the last link was already consumed, the whole buffer is dropped.
  if (keepFrom == std::u16string::npos || keepFrom < consumed) keepFrom = pending_.size();
  pending_.erase(0, keepFrom);
}

void PublishProgress::fileWritten(std::u16string_view path, bool emptyTemplate) {
  std::lock_guard lock(mutex_);
  ++files_;
  lastPath_ = toUtf8(path);
  switch (mode_) {
    case ProgressMode::Quiet:
      break;
    case ProgressMode::Lines:
      out_ << lastPath_ << (emptyTemplate ? "  (no template)" : "") << '\n';
      break;
    case ProgressMode::Bar:
      drawBar(false);
      break;
  }
}

void PublishProgress::stage(std::string_view name) {
  std::lock_guard lock(mutex_);
  stage_ = std::string(name);
  if (mode_ == ProgressMode::Bar) {
    drawBar(true);
  } else if (mode_ == ProgressMode::Lines) {
    out_ << "== " << stage_ << '\n';
  }
}

void PublishProgress::drawBar(bool force) {
  auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < std::chrono::milliseconds(80)) return;
  lastDraw_ = now;
  double elapsed = seconds();
  char head[128];
  std::snprintf(head, sizeof head, "%-9s %7lld files  %8.1f files/s  ", stage_.c_str(),
                static_cast<long long>(files_), elapsed > 0 ? files_ / elapsed : 0.0);
  std::string line = head;
  std::string path = lastPath_;
  constexpr std::size_t kWidth = 100;
  // Trims the path from the left to fit 100 columns with "...". For example, a 40-column head and
  // an 80-byte path give cut 80-57=23 and keep the last 57 bytes. The cut then moves forward past
  // UTF-8 continuation bytes, so no character is split.
  if (line.size() + path.size() > kWidth && line.size() + 3 < kWidth) {
    std::size_t cut = path.size() - (kWidth - line.size() - 3);
    while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;
    path = "..." + path.substr(cut);
  }
  // "\r\033[K" returns to the start of the line and clears it, so the bar rewrites one line in
  // place.
  out_ << "\r\033[K" << line << path << std::flush;
  barShown_ = true;
}

void PublishProgress::note(std::string_view message) {
  std::lock_guard lock(mutex_);
  if (mode_ == ProgressMode::Bar && barShown_) out_ << "\r\033[K";
  out_ << message << '\n';
  if (mode_ == ProgressMode::Bar && barShown_) drawBar(true);
}

void PublishProgress::finish() {
  std::lock_guard lock(mutex_);
  if (mode_ == ProgressMode::Bar && barShown_) {
    drawBar(true);
    out_ << '\n';
  }
  out_.flush();
}

}  // namespace vaxor::cli
