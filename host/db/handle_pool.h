#pragma once
// Open database connections kept between the pages of one process, for hosts that run many short
// pages against the same databases (the publishing command: one page per batch of articles). A
// page's connection takes an idle one of its database instead of opening it again, and gives it
// back when it closes, so the engine's caches stay warm (and a server need not start a new
// session). Off unless a host enables it; a connection goes back only when it has no transaction
// and no statement left, so a page never sees another page's state.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/db/engine.h"

namespace vaxor::db {

class HandlePool {
 public:
  static HandlePool& shared();

  // Keeps up to `perDatabase` idle connections of each database from now on.
  void enable(std::size_t perDatabase);
  // An idle connection of the database `key` names, or nullptr.
  std::unique_ptr<EngineConnection> take(const std::string& key);
  // Keeps `connection` for a later page; otherwise it is closed.
  void give(const std::string& key, std::unique_ptr<EngineConnection> connection);

 private:
  std::mutex mutex_;
  std::size_t perDatabase_ = 0;
  std::unordered_map<std::string, std::vector<std::unique_ptr<EngineConnection>>> idle_;
};

}  // namespace vaxor::db
