/*
 * Paces requests per host name across the whole process with one table that books the next free
 * slot of each host.
 */
#include "host/http/host_pacing.h"

#include <mutex>
#include <thread>
#include <unordered_map>

namespace vaxor::http {

void awaitTurn(const std::string& host, std::chrono::milliseconds delay) {
  using Clock = std::chrono::steady_clock;
  if (delay.count() <= 0) return;
  static std::mutex mutex;
  static std::unordered_map<std::string, Clock::time_point> nextSlot;
  Clock::time_point turn;
  {
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    auto [it, added] = nextSlot.try_emplace(host, now);
    // A new host, or one whose booked slot has passed, goes now; otherwise the caller takes the
    // booked slot. With 1000 ms, three calls at once get 0, 1000 and 2000 ms, because each slot is
    // booked under the lock before anyone sleeps.
    turn = added || it->second < now ? now : it->second;
    it->second = turn + delay;
  }
  std::this_thread::sleep_until(turn);
}

}  // namespace vaxor::http
