/*
 * Runs queued jobs on a fixed set of workers plus spare threads that a watcher lends. submit
 * pushes a job under the one mutex and wakes a worker, which pops the job, runs it with the lock
 * released and keeps busy_ and started_ current. Each tick the watcher joins spares that have
 * left. It adds a spare when jobs are waiting, none was started since the last tick and every
 * worker is busy. finish sets finishing_, wakes all threads and joins the watcher before the
 * workers, which empty the queue first.
 */
#include "web/page_workers.h"

namespace vaxor::web {

PageWorkers::PageWorkers(PageWorkersOptions options) : options_(options) {
  if (options_.workers == 0) options_.workers = 1;
  if (options_.maxWorkers < options_.workers) options_.maxWorkers = options_.workers;
  std::lock_guard lock(mutex_);
  for (unsigned i = 0; i < options_.workers; ++i) {
    Worker& w = workers_.emplace_back();
    // Capturing &w holds because workers_ is a std::list, whose elements keep their address while
    // others are added or erased.
    w.thread = std::thread([this, &w] { work(w); });
  }
  watcher_ = std::thread([this] { watch(); });
}

PageWorkers::~PageWorkers() { finish(); }

bool PageWorkers::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_ || queue_.size() >= options_.maxQueued) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void PageWorkers::work(Worker& self) {
  std::unique_lock lock(mutex_);
  while (true) {
    bool waited = wake_.wait_for(lock, options_.spareIdle,
                                 [this] { return !queue_.empty() || finishing_; });
    if (queue_.empty()) {
      // wait_for gives false only on a timeout with nothing queued; a spare leaves then, while a
      // permanent worker keeps waiting.
      if (finishing_ || (!waited && self.spare)) break;
      continue;
    }
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    ++started_;
    lock.unlock();
    job();
    // The job is destroyed before the lock is taken again, so whatever its captures release runs
    // unlocked.
    job = nullptr;
    lock.lock();
    --busy_;
  }
  self.done = true;
  watchWake_.notify_one();
}

void PageWorkers::watch() {
  std::unique_lock lock(mutex_);
  uint64_t seen = started_;
  while (!finishing_) {
    watchWake_.wait_for(lock, options_.tick);
    if (finishing_) break;
    // Join the lent threads that have left.
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done && it->spare) {
        std::thread leaving = std::move(it->thread);
        it = workers_.erase(it);
        lock.unlock();
        leaving.join();
        lock.lock();
      } else {
        ++it;
      }
    }
    bool stuck = !queue_.empty() && started_ == seen && busy_ >= workers_.size();
    if (stuck && workers_.size() < options_.maxWorkers) {
      Worker& w = workers_.emplace_back();
      w.spare = true;
      w.thread = std::thread([this, &w] { work(w); });
    }
    seen = started_;
  }
}

void PageWorkers::finish() {
  {
    std::lock_guard lock(mutex_);
    if (finishing_ && !watcher_.joinable()) return;
    finishing_ = true;
  }
  wake_.notify_all();
  watchWake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  // Workers run what is queued before they leave; nothing else changes the list now.
  for (auto& w : workers_) {
    if (w.thread.joinable()) w.thread.join();
  }
}

}  // namespace vaxor::web
