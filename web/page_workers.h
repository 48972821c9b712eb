#pragma once
// The threads that run handler pages, away from the network threads so that a slow page never
// holds up other connections. A bounded queue sheds load instead of growing without end.
//
// A page may wait on something that needs another page of this very server (the portal fetching
// one of the site's own pages). When jobs have waited a whole tick while every worker was busy,
// the pool lends one more thread, up to a hard limit, so that such waits cannot deadlock; the
// extra threads leave again after standing idle.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace vaxor::web {

struct PageWorkersOptions {
  unsigned workers = 4;          // always running
  unsigned maxWorkers = 64;      // with the threads lent while all were busy
  std::size_t maxQueued = 1024;  // jobs waiting beyond these are refused
  std::chrono::milliseconds tick{100};
  std::chrono::seconds spareIdle{10};  // a lent thread leaves after standing idle this long
};

class PageWorkers {
 public:
  explicit PageWorkers(PageWorkersOptions options);
  ~PageWorkers();
  PageWorkers(const PageWorkers&) = delete;
  PageWorkers& operator=(const PageWorkers&) = delete;

  // Queues a job; false when the queue is full or the pool is finishing.
  bool submit(std::function<void()> job);
  // Runs what is queued, then stops every thread.
  void finish();

 private:
  struct Worker {
    std::thread thread;
    bool spare = false;
    bool done = false;
  };
  void work(Worker& self);
  void watch();

  PageWorkersOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable watchWake_;
  std::deque<std::function<void()>> queue_;
  std::list<Worker> workers_;
  unsigned busy_ = 0;
  uint64_t started_ = 0;  // jobs taken from the queue so far
  bool finishing_ = false;
  std::thread watcher_;
};

}  // namespace vaxor::web
