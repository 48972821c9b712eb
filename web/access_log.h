#pragma once
// The access log in the combined format that log analysers read:
//   127.0.0.1 - - [10/Oct/2000:13:55:36 +0800] "GET /a.html HTTP/1.1" 200 2326 "referer" "agent"
// Lines are buffered and written at least twice a second, so that busy servers do not make one
// write per request.

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "web/http_message.h"

namespace vaxor::web {

class AccessLog {
 public:
  // Writes to `out` (stdout, or a file the caller opened for appending); nullptr logs nothing.
  explicit AccessLog(std::FILE* out);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void record(const HttpRequest& request, int status, uint64_t bytes);
  void flush();

 private:
  void flushLocked();

  std::FILE* out_;
  std::mutex mutex_;
  std::string pending_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread writer_;
};

// One line of the log, without its line feed.
std::string combinedLogLine(const HttpRequest& request, int status, uint64_t bytes,
                            std::time_t when);

}  // namespace vaxor::web
