#include "host/db/handle_pool.h"

namespace vaxor::db {

HandlePool& HandlePool::shared() {
  static HandlePool pool;
  return pool;
}

HandlePool::~HandlePool() {
  for (auto& [file, handles] : idle_) {
    for (sqlite3* db : handles) sqlite3_close_v2(db);
  }
}

void HandlePool::enable(std::size_t perFile) {
  std::lock_guard lock(mutex_);
  perFile_ = perFile;
}

sqlite3* HandlePool::take(const std::string& file) {
  std::lock_guard lock(mutex_);
  auto found = idle_.find(file);
  if (found == idle_.end() || found->second.empty()) return nullptr;
  sqlite3* db = found->second.back();
  found->second.pop_back();
  return db;
}

bool HandlePool::give(const std::string& file, sqlite3* db) {
  if (!sqlite3_get_autocommit(db) || sqlite3_next_stmt(db, nullptr) != nullptr) return false;
  std::lock_guard lock(mutex_);
  std::vector<sqlite3*>& handles = idle_[file];
  if (handles.size() >= perFile_) return false;
  handles.push_back(db);
  return true;
}

}  // namespace vaxor::db
