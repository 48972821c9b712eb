/*
 * Implements the process-wide pool. One mutex guards both the per-database limit and the idle
 * lists. Idle connections are handed out last in, first out.
 */
#include "host/db/handle_pool.h"

namespace vaxor::db {

HandlePool& HandlePool::shared() {
  static HandlePool pool;
  return pool;
}

void HandlePool::enable(std::size_t perDatabase) {
  std::lock_guard lock(mutex_);
  perDatabase_ = perDatabase;
}

std::unique_ptr<EngineConnection> HandlePool::take(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = idle_.find(key);
  if (found == idle_.end() || found->second.empty()) return nullptr;
  std::unique_ptr<EngineConnection> connection = std::move(found->second.back());
  found->second.pop_back();
  return connection;
}

void HandlePool::give(const std::string& key, std::unique_ptr<EngineConnection> connection) {
  // A connection that is not idle, or one beyond the limit, is destroyed when the unique_ptr
  // leaves scope. While the limit is still its initial 0, nothing is kept.
  if (!connection->idle()) return;
  std::lock_guard lock(mutex_);
  auto& idle = idle_[key];
  if (idle.size() < perDatabase_) idle.push_back(std::move(connection));
}

}  // namespace vaxor::db
