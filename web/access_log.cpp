/*
 * Builds combined-format access log lines and batches them in memory. A background writer thread
 * flushes the batch about every half second, and record flushes at once when 64 KiB pile up. The
 * pending text is guarded by one mutex, and the destructor stops the writer before a last flush.
 * With a null output stream the member functions do nothing.
 */
#include "web/access_log.h"

#include <chrono>

#include "web/http_date.h"

namespace vaxor::web {
namespace {

constexpr std::size_t kFlushAt = 64 * 1024;

// Quotes and bytes outside printable ASCII as "\xHH", so that no request can forge log lines.
void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('"');
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    // Escapes control bytes, bytes 0x7F and above, the quote and the backslash. A line feed (0x0A)
    // becomes \x0A, built from its high and low nibbles, 0 and 10.
    if (b < 0x20 || b >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string combinedLogLine(const HttpRequest& request, int status, uint64_t bytes,
                            std::time_t when) {
  std::string line = request.remoteAddress.empty() ? "-" : request.remoteAddress;
  line += " - - [" + formatLogDate(when) + "] ";
  appendQuoted(line, request.method + " " + request.target + " " + request.version);
  // A zero byte count is written as "-", which is how the combined format shows an empty body.
  line += " " + std::to_string(status) + " " + (bytes ? std::to_string(bytes) : "-") + " ";
  std::string_view referer = request.header("Referer");
  std::string_view agent = request.header("User-Agent");
  appendQuoted(line, referer.empty() ? "-" : referer);
  line += ' ';
  appendQuoted(line, agent.empty() ? "-" : agent);
  return line;
}

AccessLog::AccessLog(std::FILE* out) : out_(out) {
  if (!out_) return;
  writer_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // Waits at most 500 ms, or until the destructor notifies, then writes whatever is pending;
      // the mutex is released during the wait.
      wake_.wait_for(lock, std::chrono::milliseconds(500));
      flushLocked();
    }
  });
}

AccessLog::~AccessLog() {
  if (!out_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  // Writes the lines recorded after the writer's last pass.
  flush();
}

void AccessLog::record(const HttpRequest& request, int status, uint64_t bytes) {
  if (!out_) return;
  std::string line = combinedLogLine(request, status, bytes, std::time(nullptr));
  line.push_back('\n');
  std::lock_guard lock(mutex_);
  pending_ += line;
  if (pending_.size() >= kFlushAt) flushLocked();
}

void AccessLog::flush() {
  if (!out_) return;
  std::lock_guard lock(mutex_);
  flushLocked();
}

void AccessLog::flushLocked() {
  if (pending_.empty()) return;
  std::fwrite(pending_.data(), 1, pending_.size(), out_);
  std::fflush(out_);
  pending_.clear();
}

}  // namespace vaxor::web
